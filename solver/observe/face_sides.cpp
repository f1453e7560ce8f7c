/*
 * Counts, for each element side whose two ends are both on the face, how many elements share it.
 * Sides used by one element form the outline. The result keeps those sides, plus each shared side
 * with at least one end off that outline.
 */
#include "solver/observe/face_sides.hpp"

#include <algorithm>
#include <map>
#include <set>

namespace obs {

std::vector<Side> face_sides(const seep::Mesh& mesh, const std::vector<int>& nodes) {
    const std::set<int> on_face(nodes.begin(), nodes.end());
    std::map<Side, int> elements_of_side;
    for (int e = 1; e <= mesh.NUMEL; ++e) {
        const auto& kx = mesh.KX[e];
        const int corners = seep::corner_count(kx);
        for (int a = 0; a < corners; ++a) {
            // The last corner wraps to the first. A degenerate side (p == q) is skipped, and the
            // key puts the smaller node first, so both elements' orders count as one side.
            const int p = kx[a], q = kx[(a + 1) % corners];
            if (p != q && on_face.count(p) && on_face.count(q))
                ++elements_of_side[{std::min(p, q), std::max(p, q)}];
        }
    }
    std::set<int> on_outline;
    for (const auto& [side, count] : elements_of_side)
        if (count == 1) on_outline.insert(side.begin(), side.end());
    std::vector<Side> sides;
    for (const auto& [side, count] : elements_of_side)
        if (count == 1 || !on_outline.count(side[0]) || !on_outline.count(side[1]))
            sides.push_back(side);
    return sides;
}

} // namespace obs
