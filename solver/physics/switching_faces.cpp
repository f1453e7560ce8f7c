// Switching after every iteration: seepage faces and soil-surface nodes.
#include "solver/physics/switching.hpp"
#include "solver/physics/switching_nodes.hpp"

#include <algorithm>
#include <cmath>

namespace seep {

using switching_detail::is_node;
using switching_detail::node_limit;
using switching_detail::surface_entries;

namespace {

// The wet-surface tolerance is a single-precision constant compared in
// double precision: 0.0010000000474974513, not 0.001.
const double kWetFraction = static_cast<double>(0.001f);

// A node held at a limiting head goes back to flux control once it takes
// in more than the potential infiltration, or gives off more than the
// potential evaporation.
void release_held_node(int n, double qstar, double QPOT, NodalState& state) {
    if ((QPOT >= 0.0 && state.Q[n] > qstar) || (QPOT < 0.0 && state.Q[n] < qstar)) {
        state.KODE[n] = -4;
        state.Q[n] = qstar;
    }
}

// Evaporation from a node under flux control: held at PIMAX once it is that
// dry; otherwise the rate is reduced by EVFAC, which falls as the surface
// dries and is restored to the full rate while the surface is wet.
void evaporate(int k, int n, double PIMAX, double QPOT, Boundaries& bounds, NodalState& state) {
    double& P = state.P[n];
    if (P <= PIMAX) {
        state.KODE[n] = 4;
        P = PIMAX;
        return;
    }
    const bool wet = std::abs(P) <= -kWetFraction * PIMAX;
    double factor = 1.0;
    if (!wet) {
        bounds.EVFAC[k] = bounds.EVFAC[k] * std::abs(PIMAX / P);
        factor = bounds.EVFAC[k];
    }
    bounds.EVFAC[k] = std::min(1.0, factor);
    state.Q[n] = bounds.EVFAC[k] * QPOT * bounds.WIDTH[k] * bounds.FNOD[n];
}

} // namespace

void switch_seepage(const Controls& controls, const Boundaries& bounds, NodalState& state) {
    const int limit = node_limit(state);
    const int held = static_cast<int>(std::min(bounds.SFNODE.size(), bounds.SFVAL.size())) - 1;
    const int faces = std::min(controls.NSF, held);
    for (int f = 1; f <= faces; ++f) {
        const int n = bounds.SFNODE[f];
        if (!is_node(n, limit)) continue;
        if (state.KODE[n] == -2 && state.P[n] >= bounds.SFVAL[f]) {
            state.KODE[n] = 2;
            state.P[n] = bounds.SFVAL[f];
        } else if (state.KODE[n] == 2 && state.Q[n] >= 0.0) {
            state.KODE[n] = -2;
            state.Q[n] = 0.0;
        }
    }
}

void switch_surface(const Controls& controls, Boundaries& bounds, NodalState& state) {
    const int limit = std::min(node_limit(state), static_cast<int>(bounds.FNOD.size()) - 1);
    const int entries = surface_entries(controls, bounds);
    const double QPOT = state.QPOT;
    for (int k = 1; k <= entries; ++k) {
        const int n = bounds.INFNODE[k];
        if (!is_node(n, limit)) continue;
        if (state.KODE[n] == 4) {
            const double qstar = bounds.WIDTH[k] * QPOT * bounds.FNOD[n];
            release_held_node(n, qstar, QPOT, state);
        } else if (state.KODE[n] == -4 && QPOT >= 0.0) {
            if (state.P[n] >= 0.0) {
                state.KODE[n] = 4; // ponding
                state.P[n] = 0.0;
            }
        } else if (state.KODE[n] == -4) {
            evaporate(k, n, bounds.PIMAX, QPOT, bounds, state);
        }
    }
}

} // namespace seep
