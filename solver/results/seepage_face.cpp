#include "solver/results/seepage_face.hpp"

#include <cmath>

namespace seep {

FaceState seepage_face(const Mesh& mesh, const std::vector<int>& KODE, const FaceNodes& face) {
    FaceState state;
    for (int n : face.nodes)
        if (KODE[n] == 2 && (!state.exit || mesh.Y[n] > *state.exit)) state.exit = mesh.Y[n];
    for (const obs::Side& side : face.sides) {
        const int p = side[0], q = side[1];
        const bool held = KODE[p] > 0 && KODE[q] > 0;
        if (held && (KODE[p] == 2 || KODE[q] == 2))
            state.length += std::hypot(mesh.X[p] - mesh.X[q], mesh.Y[p] - mesh.Y[q]);
    }
    return state;
}

} // namespace seep
