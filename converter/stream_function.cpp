/*
 * Computes the stream function of a steady step over the saturated triangles of the section.
 * evaluate checks the step, takes in the mesh once (basis gradients, boundary loops, the nodes
 * fixed on outer loops), finds the wetted triangles, and refactors the matrix only when that set
 * changes. It then sets psi along each outer loop from the nodal discharges, solves for the free
 * nodes, and shifts psi so that its lowest fixed value is 0. The mesh, the current wet set, the
 * numbering of free nodes and the factor all persist on the object from step to step, so every
 * step passed to it must belong to the first header's mesh.
 */
#include "converter/stream_function.hpp"

#include "common/results/mesh_queries.hpp"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>
#include <sstream>

namespace conv {

namespace {

// Soil-surface nodes held at a limiting head or taking the potential flux.
bool takes_rain_or_evaporation(int code) {
    return code == 4 || code == -4;
}

// A steady step is written with step number 0 at time 0.
bool is_steady(const results::Step& s) {
    // The comparison is exact, so a step numbered 0 at any nonzero time counts as nonsteady.
    return s.ISTEP == 0 && s.TIME == 0.0;
}

} // namespace

void StreamFunction::take_mesh(const results::Header& h) {
    have_mesh_ = true;
    const SectionTriangles t = section_triangles(h);
    const std::size_t n = h.X.size();
    used_.assign(n, false);
    triangles_.reserve(t.corners.size());
    for (std::size_t k = 0; k < t.corners.size(); ++k) {
        Triangle tri{t.corners[k], t.element[k], {}, {}, 0.0, 1.0};
        const auto [a, b, c] = tri.node;
        // twice is twice the signed area, and the gradients follow from it; corners (0,0), (1,0),
        // (0,1) give twice 1, bx {-1,1,0} and by {-1,0,1}.
        const double twice =
            (h.X[b] - h.X[a]) * (h.Y[c] - h.Y[a]) - (h.X[c] - h.X[a]) * (h.Y[b] - h.Y[a]);
        tri.bx = {(h.Y[b] - h.Y[c]) / twice, (h.Y[c] - h.Y[a]) / twice, (h.Y[a] - h.Y[b]) / twice};
        tri.by = {(h.X[c] - h.X[b]) / twice, (h.X[a] - h.X[c]) / twice, (h.X[b] - h.X[a]) / twice};
        tri.area = std::abs(twice) / 2.0;
        if (kind_ == SectionKind::axisymmetric)
            tri.scale = 2.0 * std::numbers::pi * (h.X[a] + h.X[b] + h.X[c]) / 3.0;
        for (const int node : tri.node) used_[node] = true;
        triangles_.push_back(tri);
    }
    on_boundary_.assign(n, false);
    fixed_.assign(n, false);
    for (BoundaryLoop& loop : boundary_loops(h, t)) {
        for (const int node : loop.nodes) on_boundary_[node] = true;
        // Around a hole the level is not known beforehand: it is left free.
        if (loop.signed_area <= 0.0) continue;
        OuterLoop outer{std::move(loop.nodes), {}};
        for (std::size_t k = 0; k < outer.nodes.size(); ++k) {
            // The length at k is that of the edge from node k to the next, wrapping from the last
            // node to the first; every node of a positive-area loop becomes fixed.
            const int a = outer.nodes[k], b = outer.nodes[(k + 1) % outer.nodes.size()];
            outer.length.push_back(std::hypot(h.X[b] - h.X[a], h.Y[b] - h.Y[a]));
            fixed_[a] = true;
        }
        outer_.push_back(std::move(outer));
    }
}

std::string StreamFunction::why_not(const results::Step& s) const {
    std::ostringstream why;
    const std::size_t n = used_.size();
    // Index 0 is skipped because the node arrays are 1-based.
    for (std::size_t i = 1; i < n; ++i)
        if (takes_rain_or_evaporation(s.KODE[i]))
            return "the soil surface takes rain or evaporation (a source the flow lines cannot "
                   "bound)";
    for (std::size_t i = 1; i < n; ++i)
        if (used_[i] && !on_boundary_[i] && s.Q[i] != 0.0) {
            why << "node " << i << " inside the region takes a discharge (a well or source)";
            return why.str();
        }
    return {};
}

// Triangles of elements whose corners are all saturated.
std::vector<bool> StreamFunction::wet_triangles(const results::Header& h,
                                                const results::Step& s) const {
    std::vector<bool> wet(triangles_.size());
    for (std::size_t k = 0; k < triangles_.size(); ++k) {
        const auto& corners = h.KX[triangles_[k].element];
        bool all = true;
        // Every corner of the element must have P >= 0, not just this triangle's corners, so the
        // triangles of one element are wet or dry together.
        for (int c = 0; c < results::corner_count(corners); ++c)
            all = all && s.P[corners[c]] >= 0.0;
        wet[k] = all;
    }
    return wet;
}

// The matrix of the fit over the free nodes of the wetted region, factored
// again only when the region changes.
bool StreamFunction::factored(std::vector<bool>&& wet) {
    // The wet flags are compared one by one; an unchanged region reuses the factor and its earlier
    // success or failure.
    if (have_factor_ && wet == wet_) return factor_ok_;
    wet_ = std::move(wet);
    fitted_.assign(used_.size(), false);
    for (std::size_t k = 0; k < triangles_.size(); ++k)
        if (wet_[k])
            for (const int node : triangles_[k].node) fitted_[node] = true;
    free_index_.assign(used_.size(), -1);
    unknowns_ = 0;
    for (std::size_t i = 1; i < used_.size(); ++i)
        if (fitted_[i] && !fixed_[i]) free_index_[i] = unknowns_++;
    std::vector<SpdEntry> lower;
    lower.reserve(6 * triangles_.size());
    for (std::size_t k = 0; k < triangles_.size(); ++k) {
        if (!wet_[k]) continue;
        const Triangle& t = triangles_[k];
        for (int a = 0; a < 3; ++a)
            for (int b = 0; b < 3; ++b) {
                const int row = free_index_[t.node[a]], column = free_index_[t.node[b]];
                // Only pairs of free nodes with row >= column are kept, giving the lower triangle;
                // edges shared by triangles give repeated entries, which the factor sums.
                if (row < 0 || column < 0 || row < column) continue;
                lower.push_back({row, column, t.area * (t.bx[a] * t.bx[b] + t.by[a] * t.by[b])});
            }
    }
    have_factor_ = true;
    // With no unknowns every wetted node is fixed and no factor is needed; false means some free
    // nodes are joined to no fixed node.
    factor_ok_ = unknowns_ == 0 || factor_.factor(unknowns_, lower);
    return factor_ok_;
}

// Each node's discharge goes to its boundary edges whose other end carries
// flow too, in proportion to their lengths; what the nodal discharges fail
// to balance (the solution's own error) is spread over the edges by their
// share of the flow, so that the running sum closes. Going counterclockwise
// the region lies to the left, and an outflow raises psi. Returns the inflow.
double StreamFunction::boundary_values(const OuterLoop& loop, const results::Step& s,
                                       std::vector<double>& psi) {
    const std::size_t m = loop.nodes.size();
    auto q = [&](std::size_t k) { return s.Q[loop.nodes[k % m]]; };
    auto carries = [&](std::size_t k) {
        const int node = loop.nodes[k % m];
        return s.KODE[node] >= 1 || s.Q[node] != 0.0;
    };
    std::vector<double> to_next(m), edge(m);
    double inflow = 0.0;
    for (std::size_t k = 0; k < m; ++k) {
        // A node's discharge is split between its two edges by length, counting an edge only when
        // both of its ends carry flow; q 3 with next length 1 and previous length 2 sends 1
        // forward.
        const double next = carries(k) && carries(k + 1) ? loop.length[k] : 0.0;
        const double previous =
            carries(k) && carries(k + m - 1) ? loop.length[(k + m - 1) % m] : 0.0;
        const double total = next + previous;
        // When neither edge counts, the discharge is split half and half.
        to_next[k] = (total == 0.0 ? 0.5 : next / total) * q(k);
        inflow += std::max(q(k), 0.0);
    }
    double closure = 0.0, carried = 0.0;
    for (std::size_t k = 0; k < m; ++k) {
        // An edge gets node k's forward share plus the part of node k+1's discharge that node k+1
        // does not send on to its own next edge.
        edge[k] = to_next[k] + (q(k + 1) - to_next[(k + 1) % m]);
        closure += edge[k];
        carried += std::abs(edge[k]);
    }
    double value = 0.0;
    for (std::size_t k = 0; k < m; ++k) {
        psi[loop.nodes[k]] = value;
        // Each edge gives up a share of the closure in proportion to its size; edges 2 and -1
        // (closure 1, carried 3) become 4/3 and -4/3, so the sum returns to 0.
        if (carried > 0.0) edge[k] -= closure * std::abs(edge[k]) / carried;
        // psi is stored before the edge is applied, so the first node gets 0; an inflow lowers psi
        // and an outflow raises it.
        value -= edge[k];
    }
    return inflow;
}

void StreamFunction::solve_inside(const results::Step& s, std::vector<double>& psi) {
    rhs_.assign(static_cast<std::size_t>(unknowns_), 0.0);
    for (std::size_t k = 0; k < triangles_.size(); ++k) {
        if (!wet_[k]) continue;
        const Triangle& t = triangles_[k];
        // The rotated velocity, scaled for an axisymmetric section, is the target gradient; the
        // right-hand side projects it on each free basis function.
        const double gx = -s.VY[t.element] * t.scale, gy = s.VX[t.element] * t.scale;
        for (int a = 0; a < 3; ++a) {
            const int row = free_index_[t.node[a]];
            if (row < 0) continue;
            rhs_[row] += t.area * (t.bx[a] * gx + t.by[a] * gy);
            for (int b = 0; b < 3; ++b)
                if (free_index_[t.node[b]] < 0)
                    rhs_[row] -= t.area * (t.bx[a] * t.bx[b] + t.by[a] * t.by[b]) * psi[t.node[b]];
        }
    }
    factor_.solve(rhs_);
    for (std::size_t i = 1; i < psi.size(); ++i)
        if (free_index_[i] >= 0) psi[i] = rhs_[free_index_[i]];
}

void StreamFunction::evaluate(const results::Header& h, const results::Step& s, StreamValues& out) {
    out.discharge = 0.0;
    // A nonsteady step returns here before the mesh is taken, so conversions without steady steps
    // never build it.
    if (!is_steady(s)) {
        std::ostringstream why;
        why << "step " << s.ISTEP << " at time " << s.TIME << " is not a steady step";
        out.absent = why.str();
        return;
    }
    if (!have_mesh_) take_mesh(h);
    out.absent = why_not(s);
    if (!out.absent.empty()) return;
    std::vector<bool> wet = wet_triangles(h, s);
    if (std::find(wet.begin(), wet.end(), true) == wet.end()) {
        out.absent = "no element is saturated";
        return;
    }
    if (!factored(std::move(wet))) {
        out.absent = "a part of the wetted region has no boundary that carries the flow";
        return;
    }
    std::vector<double>& psi = out.psi;
    psi.assign(used_.size(), 0.0);
    // Each outer loop starts at psi 0, and its inflow is added to the discharge.
    for (const OuterLoop& loop : outer_) out.discharge += boundary_values(loop, s, psi);
    if (unknowns_ > 0) solve_inside(s, psi);
    // lowest is taken over fixed wetted nodes only; when there are none it stays infinite, and the
    // shift becomes 0.
    double lowest = std::numeric_limits<double>::infinity();
    for (std::size_t i = 1; i < psi.size(); ++i)
        if (fitted_[i] && fixed_[i]) lowest = std::min(lowest, psi[i]);
    if (!std::isfinite(lowest)) lowest = 0.0;
    // Index 0 and every node outside the wetted region become NaN.
    for (std::size_t i = 0; i < psi.size(); ++i)
        psi[i] = fitted_[i] ? psi[i] - lowest : std::numeric_limits<double>::quiet_NaN();
}

} // namespace conv
