#pragma once
// Small meshes, dense reference solves and output capture for the
// equation-storage tests.
#include "common/records/records.hpp"
#include "solver/input/mesh.hpp"
#include "solver/linalg/equation_store.hpp"

#include <array>
#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <sstream>
#include <string>
#include <vector>

namespace linalg_test {

// A mesh from element rows {c1, c2, c3, c4, material}; coordinates unused.
inline seep::Mesh make_mesh(int NUMNP, std::initializer_list<std::array<int, 5>> elements) {
    seep::Mesh m;
    m.NUMNP = NUMNP;
    m.NUMEL = static_cast<int>(elements.size());
    m.X.assign(NUMNP + 1, 0.0);
    m.Y.assign(NUMNP + 1, 0.0);
    m.KX.assign(1, {0, 0, 0, 0, 0});
    m.KX.insert(m.KX.end(), elements.begin(), elements.end());
    m.SINA.assign(m.NUMEL + 1, 0.0);
    m.COSA.assign(m.NUMEL + 1, 1.0);
    int spread = 0;
    for (int e = 1; e <= m.NUMEL; ++e) {
        const auto& k = m.KX[e];
        if (k[4] <= 0) continue;
        const int lo = std::min(std::min(k[0], k[1]), std::min(k[2], k[3]));
        const int hi = std::max(std::max(k[0], k[1]), std::max(k[2], k[3]));
        spread = std::max(spread, hi - lo);
    }
    m.MBAND = spread + 1;
    return m;
}

// Quadrilaterals over a grid of `across` x `along` nodes, numbered across the
// short side first, all of material 1.
inline seep::Mesh strip_mesh(int across, int along) {
    seep::Mesh m;
    m.NUMNP = across * along;
    m.NUMEL = (across - 1) * (along - 1);
    m.X.assign(m.NUMNP + 1, 0.0);
    m.Y.assign(m.NUMNP + 1, 0.0);
    m.KX.assign(1, {0, 0, 0, 0, 0});
    for (int c = 0; c + 1 < along; ++c)
        for (int r = 1; r < across; ++r) {
            const int n = c * across + r;
            m.KX.push_back({n, n + across, n + across + 1, n + 1, 1});
        }
    m.SINA.assign(m.NUMEL + 1, 0.0);
    m.COSA.assign(m.NUMEL + 1, 1.0);
    m.MBAND = across + 2;
    return m;
}

// A fresh empty directory for files a test writes.
inline std::filesystem::path scratch_dir(const std::string& name) {
    auto d = std::filesystem::temp_directory_path() / ("seepline_linalg_" + name);
    std::filesystem::remove_all(d);
    std::filesystem::create_directories(d);
    return d;
}

inline std::string slurp(const std::filesystem::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

// Dense Gaussian elimination with partial pivoting on a 0-based n x n system.
inline std::vector<double> dense_solve(std::vector<std::vector<double>> a, std::vector<double> b) {
    const int n = static_cast<int>(b.size());
    for (int c = 0; c < n; ++c) {
        int piv = c;
        for (int r = c + 1; r < n; ++r)
            if (std::abs(a[r][c]) > std::abs(a[piv][c])) piv = r;
        std::swap(a[c], a[piv]);
        std::swap(b[c], b[piv]);
        for (int r = c + 1; r < n; ++r) {
            const double f = a[r][c] / a[c][c];
            for (int k = c; k < n; ++k) a[r][k] -= f * a[c][k];
            b[r] -= f * b[c];
        }
    }
    std::vector<double> x(n);
    for (int r = n - 1; r >= 0; --r) {
        double s = b[r];
        for (int k = r + 1; k < n; ++k) s -= a[r][k] * x[k];
        x[r] = s / a[r][r];
    }
    return x;
}

// Both channels of a solve (units 20 and 8), captured in files.
struct CapturedChannels {
    std::filesystem::path dir;
    rec::OutChannel u20, u8;
    explicit CapturedChannels(const std::string& name)
        : dir(scratch_dir(name)), u20(rec::open_out(20, (dir / "u20").string())),
          u8(rec::open_out(8, (dir / "u8").string())) {}
    std::string text20() {
        rec::flush(u20);
        return slurp(dir / "u20");
    }
    std::string text8() {
        rec::flush(u8);
        return slurp(dir / "u8");
    }
};

// Unit squares split along the 1-3 diagonal into two linear triangles:
// corners 2 and 4 are not coupled, as in the compressed rows.
inline constexpr double kSquare[4][4] = {
    {1.0, -0.5, 0.0, -0.5}, {-0.5, 1.0, -0.5, 0.0}, {0.0, -0.5, 1.0, -0.5}, {-0.5, 0.0, -0.5, 1.0}};

} // namespace linalg_test
