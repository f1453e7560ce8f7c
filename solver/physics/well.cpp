// The well: water-level balance, wet screen and the seepage faces above it.
#include "solver/physics/well.hpp"
#include "solver/physics/switching_nodes.hpp"

#include <stdexcept>

namespace seep {

using switching_detail::is_node;
using switching_detail::node_limit;

bool well_present(const Controls& controls) {
    return controls.NWL1 >= 1;
}

namespace {

void set_codes_from_heads(const std::vector<int>& list, int limit, NodalState& state) {
    for (int n : list) {
        if (is_node(n, limit)) state.KODE[n] = state.P[n] >= 0.0 ? 2 : -2;
    }
}

void check_well(const Boundaries& bounds, int limit) {
    if (!(bounds.AWELL > 0.0))
        throw std::invalid_argument("well update: the well radius must exceed the tubing radius");
    if (!is_node(bounds.IWBOT, limit) || !is_node(bounds.IWTOP, limit) ||
        bounds.IWTOP < bounds.IWBOT)
        throw std::invalid_argument("well update: bottom and top node of the well out of order");
}

// Discharge into the domain at the list-1 nodes and along the screen.
double well_discharge(const Boundaries& bounds, const NodalState& state, int limit) {
    double S = 0.0;
    for (int n : bounds.WL1) {
        if (is_node(n, limit)) S = S + state.Q[n];
    }
    for (int n = bounds.IWBOT + 1; n <= bounds.IWTOP; ++n) S = S + state.Q[n];
    return S;
}

// The highest screen node still below the water level, scanning up from the
// bottom node and stopping at the first one that is not; 0 when the water
// does not reach above the bottom node.
int wet_top(const Controls& controls, const Mesh& mesh, const Boundaries& bounds, double HW) {
    if (controls.ICONF >= 1) return bounds.IWTOP;
    if (mesh.Y[bounds.IWBOT] >= HW) return 0;
    int w = bounds.IWBOT;
    while (w < bounds.IWTOP && mesh.Y[w + 1] < HW) ++w;
    return w;
}

// One segment of the dry screen as a seepage face: wet from its bottom up to
// the first dry or inflowing node, switched off above that.
void walk_segment(int first, int last, int w, int limit, NodalState& state) {
    bool dry_below = false;
    for (int n = first; n <= last; ++n) {
        if (n <= w || !is_node(n, limit)) continue;
        if (state.KODE[n] == -2) {
            if (state.P[n] < 0.0) {
                dry_below = true;
            } else if (!dry_below) {
                state.KODE[n] = 2;
                state.P[n] = 0.0;
            }
        } else if (state.KODE[n] == 2) {
            if (dry_below || state.Q[n] >= 0.0) {
                state.KODE[n] = -2;
                state.Q[n] = 0.0;
                dry_below = true;
            } else {
                state.P[n] = 0.0;
            }
        }
    }
}

void walk_dry_screen(const Boundaries& bounds, int w, int limit, NodalState& state) {
    const std::size_t segments = bounds.WL2.size();
    for (std::size_t i = 0; i < segments; ++i) {
        const int last = i + 1 < segments ? bounds.WL2[i + 1] - 1 : bounds.IWTOP;
        walk_segment(bounds.WL2[i], last, w, limit, state);
    }
}

} // namespace

void set_initial_well_codes(const Controls& controls, const Boundaries& bounds, NodalState& state) {
    if (controls.NWL1 == 0) return;
    const int limit = node_limit(state);
    set_codes_from_heads(bounds.WL1, limit, state);
    if (controls.NWL2 > 0) set_codes_from_heads(bounds.WL2, limit, state);
}

void update_well(const Controls& controls, const Mesh& mesh, const Materials& materials,
                 const Boundaries& bounds, NodalState& state, double DT) {
    const int limit = node_limit(state, mesh);
    check_well(bounds, limit);

    const double S = well_discharge(bounds, state, limit);
    state.QAQ = (state.QAQ - S) / 2.0;
    state.HW = bounds.WRELAX * state.HW +
               (1.0 - bounds.WRELAX) * (state.HW1 - (bounds.QW - state.QAQ) * DT / bounds.AWELL *
                                                        materials.CONS2 / materials.CONS1);

    const int w = wet_top(controls, mesh, bounds, state.HW);
    const double bottom_head = w == 0 ? 0.0 : state.HW - mesh.Y[bounds.IWBOT];
    for (int n : bounds.WL1) {
        if (is_node(n, limit) && state.KODE[n] != 0) state.P[n] = bottom_head;
    }
    for (int n = bounds.IWBOT + 1; n <= w; ++n) {
        if (state.KODE[n] == 0) continue;
        state.KODE[n] = 2;
        state.P[n] = state.HW - mesh.Y[n];
    }
    if (controls.ICONF >= 1) return;
    walk_dry_screen(bounds, w == 0 ? bounds.IWBOT : w, limit, state);
}

} // namespace seep
