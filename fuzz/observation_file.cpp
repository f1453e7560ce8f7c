// The solver's observation file (TOML): its tables, keys, kinds and sets
// read on their own, then every observation resolved on a mesh of 5 by 3
// nodes (4 by 2 quadrilaterals, 10 m by 2 m): points located, node and
// element numbers and vertical lines checked.
#include "fuzz/designed_failures.hpp"
#include "fuzz/fuzz_support.hpp"
#include "solver/observe/observation_targets.hpp"

namespace fuzz {
namespace {

seep::Mesh small_mesh() {
    constexpr int nx = 5, ny = 3;
    seep::Mesh m;
    m.NUMNP = nx * ny;
    m.NUMEL = (nx - 1) * (ny - 1);
    m.X.assign(static_cast<std::size_t>(m.NUMNP + 1), 0.0);
    m.Y = m.X;
    for (int i = 0; i < nx; ++i)
        for (int j = 0; j < ny; ++j) {
            const std::size_t n = static_cast<std::size_t>(i * ny + j + 1);
            m.X[n] = 2.5 * i;
            m.Y[n] = 1.0 * j;
        }
    m.KX.assign(static_cast<std::size_t>(m.NUMEL + 1), {0, 0, 0, 0, 0});
    for (int i = 0; i + 1 < nx; ++i)
        for (int j = 0; j + 1 < ny; ++j) {
            const int n = i * ny + j + 1; // the lower left corner
            m.KX[static_cast<std::size_t>(i * (ny - 1) + j + 1)] = {n, n + ny, n + ny + 1, n + 1,
                                                                    1};
        }
    m.SINA.assign(static_cast<std::size_t>(m.NUMEL + 1), 0.0);
    m.COSA.assign(static_cast<std::size_t>(m.NUMEL + 1), 1.0);
    return m;
}

} // namespace

int observation_file(const std::uint8_t* data, std::size_t size) {
    static const seep::Mesh mesh = small_mesh();
    const std::string path = as_file(data, size, "IN.observe.toml");
    expect_designed_failures([&] {
        const obs::ObservationFile file = obs::read_observation_file(path);
        obs::resolve_targets(file, obs::MeshView{mesh, 2});
    });
    return 0;
}

} // namespace fuzz
