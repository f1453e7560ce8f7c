#include "solver/results/seepage_face.hpp"

#include <algorithm>
#include <cmath>
#include <map>

namespace seep {

namespace {

double distance(const Mesh& mesh, int p, int q) {
    return std::hypot(mesh.X[p] - mesh.X[q], mesh.Y[p] - mesh.Y[q]);
}

bool dry(const std::vector<int>& KODE, int n) {
    return KODE[n] <= 0;
}

// How far from the draining node `wet` towards its dry neighbour `next` the
// face stays wet: where the pressure head of the dry part, continued
// linearly along the face from `next` and the dry node beyond it, reaches
// zero; at `wet` itself when no dry node lies beyond or the pressure head
// does not fall away from the wet part.
double wet_reach(const Mesh& mesh, const FaceValues& in, int wet, int next,
                 const std::multimap<int, int>& neighbours) {
    const double side = distance(mesh, wet, next);
    const double P_next = in.P[next];
    if (P_next >= 0.0) return side;
    const auto [first, last] = neighbours.equal_range(next);
    for (auto it = first; it != last; ++it) {
        const int beyond = it->second;
        if (beyond == wet || !dry(in.KODE, beyond)) continue;
        const double slope = (in.P[beyond] - P_next) / distance(mesh, next, beyond);
        if (!(slope < 0.0)) return 0.0;
        return std::clamp(side - P_next / slope, 0.0, side);
    }
    return 0.0;
}

} // namespace

FaceState seepage_face(const Mesh& mesh, const FaceValues& in, const FaceNodes& face) {
    FaceState state;
    for (int n : face.nodes)
        if (in.KODE[n] == 2 && (!state.exit || mesh.Y[n] > *state.exit)) state.exit = mesh.Y[n];
    std::multimap<int, int> neighbours;
    for (const obs::Side& side : face.sides) {
        neighbours.insert({side[0], side[1]});
        neighbours.insert({side[1], side[0]});
    }
    for (const obs::Side& side : face.sides) {
        const int p = side[0], q = side[1];
        const bool held = in.KODE[p] > 0 && in.KODE[q] > 0;
        if (held && (in.KODE[p] == 2 || in.KODE[q] == 2)) state.length += distance(mesh, p, q);
        for (const auto& [wet, next] : {std::pair{p, q}, std::pair{q, p}}) {
            if (in.KODE[wet] != 2 || !dry(in.KODE, next)) continue;
            const double reach = wet_reach(mesh, in, wet, next, neighbours);
            const double t = reach / distance(mesh, wet, next);
            state.length += reach;
            state.exit = std::max(*state.exit, mesh.Y[wet] + t * (mesh.Y[next] - mesh.Y[wet]));
        }
    }
    return state;
}

} // namespace seep
