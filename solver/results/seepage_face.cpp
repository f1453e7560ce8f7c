#include "solver/results/seepage_face.hpp"

#include <algorithm>
#include <cmath>

namespace seep {

FaceState seepage_face(const Mesh& mesh, const std::vector<int>& KODE, std::vector<int> nodes) {
    std::stable_sort(nodes.begin(), nodes.end(), [&](int p, int q) {
        return mesh.Y[p] < mesh.Y[q] || (mesh.Y[p] == mesh.Y[q] && mesh.X[p] < mesh.X[q]);
    });
    FaceState face;
    for (std::size_t k = 0; k < nodes.size(); ++k) {
        const int n = nodes[k];
        if (KODE[n] == 2) face.exit = mesh.Y[n];
        if (k == 0) continue;
        const int below = nodes[k - 1];
        const bool held = KODE[n] > 0 && KODE[below] > 0;
        if (held && (KODE[n] == 2 || KODE[below] == 2))
            face.length += std::hypot(mesh.X[n] - mesh.X[below], mesh.Y[n] - mesh.Y[below]);
    }
    return face;
}

} // namespace seep
