#pragma once
// Private to the switching and well code: the guard that keeps every list
// entry inside the node arrays.
#include "solver/input/boundaries.hpp"
#include "solver/input/controls.hpp"
#include "solver/input/materials.hpp"
#include "solver/input/mesh.hpp"
#include "solver/input/nodal_state.hpp"

#include <algorithm>
#include <cstddef>

namespace seep::switching_detail {

// The highest node number that P, Q and KODE (and Y, when a mesh is given)
// can all hold.
inline int node_limit(const NodalState& state) {
    std::size_t n = std::min({state.P.size(), state.Q.size(), state.KODE.size()});
    return n == 0 ? 0 : static_cast<int>(n - 1);
}
inline int node_limit(const NodalState& state, const Mesh& mesh) {
    int limit = node_limit(state);
    int y = mesh.Y.empty() ? 0 : static_cast<int>(mesh.Y.size() - 1);
    return std::min(limit, y);
}
inline bool is_node(int n, int limit) {
    return n >= 1 && n <= limit;
}

// The surface entries k = 1..NINF that every surface array holds.
int surface_entries(const Controls& controls, const Boundaries& bounds);

} // namespace seep::switching_detail
