// Time tables of boundary head and discharge, and the surface flux of a step.
#include "solver/physics/switching.hpp"
#include "solver/physics/switching_nodes.hpp"
#include "solver/physics/unsaturated.hpp"

#include <algorithm>

namespace seep {

namespace switching_detail {

int surface_entries(const Controls& controls, const Boundaries& bounds) {
    std::size_t n = std::min({bounds.INFNODE.size(), bounds.WIDTH.size(), bounds.EVFAC.size()});
    int held = n == 0 ? 0 : static_cast<int>(n - 1);
    return std::max(0, std::min(controls.NINF, held));
}

} // namespace switching_detail

using switching_detail::is_node;
using switching_detail::node_limit;
using switching_detail::surface_entries;

double table_time(double TIME, double DT) {
    const double t = TIME - DT / 2.0;
    return t < 0.0 ? 0.0 : t;
}

namespace {

// The time tables share the lookup of the characteristic tables, including
// its answer for two equal neighbouring times: the later value.
double table_value(const PairTable& table, double t) {
    return interp(table.first, table.second, t);
}

// The code a head-table node takes when its level is below it: no-flow, or
// a surface node awaiting its flux when the model has a soil surface.
int released_code(const Controls& controls) {
    return controls.NINF >= 1 ? -4 : -2;
}

void apply_head_boundary(const TableBoundary& b, double t, int free_code, const Mesh& mesh,
                         NodalState& state, int limit) {
    const double H = table_value(b.table, t);
    for (int n : b.nodes) {
        if (!is_node(n, limit)) continue;
        if (H < mesh.Y[n]) {
            // The table head is below the node: it can only drain, so it
            // becomes a no-flow node (or a surface node awaiting its flux).
            state.KODE[n] = free_code;
            state.Q[n] = 0.0;
        } else {
            state.KODE[n] = 3;
            state.P[n] = H - mesh.Y[n];
        }
    }
}

} // namespace

void apply_time_tables(const Controls& controls, const Mesh& mesh, const Boundaries& bounds,
                       NodalState& state, double TIME, double DT) {
    const double t = table_time(TIME, DT);
    const int limit = node_limit(state, mesh);
    const int free_code = released_code(controls);
    for (const TableBoundary& b : bounds.HEADB) {
        if (b.table.size() == 0) continue;
        apply_head_boundary(b, t, free_code, mesh, state, limit);
    }
    for (const TableBoundary& b : bounds.FLUXB) {
        if (b.table.size() == 0) continue;
        const double q = table_value(b.table, t);
        for (int n : b.nodes) {
            if (is_node(n, limit)) state.Q[n] = q;
        }
    }
}

int release_heads_below_nodes(const Controls& controls, const Boundaries& bounds,
                              NodalState& state) {
    const int limit = node_limit(state);
    const int free_code = released_code(controls);
    int released = 0;
    for (const TableBoundary& b : bounds.HEADB) {
        if (b.table.size() == 0) continue;
        for (int n : b.nodes) {
            if (!is_node(n, limit) || state.KODE[n] < 1 || !(state.P[n] < 0.0)) continue;
            state.KODE[n] = free_code;
            state.Q[n] = 0.0;
            ++released;
        }
    }
    return released;
}

void apply_surface_flux(const Controls& controls, const Boundaries& bounds, NodalState& state,
                        bool nonsteady, double TIME, double DT) {
    const std::size_t rows =
        std::min(static_cast<std::size_t>(std::max(controls.NTINF, 0)), bounds.INFTAB.size());
    if (nonsteady && rows >= 2) {
        state.QPOT = table_value(bounds.INFTAB, table_time(TIME, DT));
    } else if (nonsteady && rows == 1) {
        // A one-row table is a constant rate, as its user means it.
        state.QPOT = bounds.INFTAB.second[0];
    }
    const int limit = std::min(node_limit(state), static_cast<int>(bounds.FNOD.size()) - 1);
    const int entries = surface_entries(controls, bounds);
    for (int k = 1; k <= entries; ++k) {
        const int n = bounds.INFNODE[k];
        if (is_node(n, limit) && state.KODE[n] == -4)
            state.Q[n] = state.QPOT * bounds.WIDTH[k] * bounds.FNOD[n];
    }
}

} // namespace seep
