/*
 * Traces where the pressure P changes sign across the mesh. Each usable element is cut into
 * triangles, and every triangle whose corners lie on both sides of zero gives one segment joining
 * its two crossed edges. Segments that share an edge are chained into lines. Each edge of a chain
 * then becomes a point placed by linear interpolation of P along it. Nodes with P at or above 0
 * count as wet.
 */
#include "common/results/zero_contour.hpp"

#include <algorithm>
#include <map>
#include <utility>

namespace results {

namespace {

using Edge = std::pair<int, int>; // the two nodes, lower first

struct Segment {
    Edge a, b;
};

// Both triangles that share an edge must produce the same key, so the lower node number always
// comes first.
Edge edge(int p, int q) {
    return p < q ? Edge{p, q} : Edge{q, p};
}

// A node at exactly 0 counts as wet, so only a negative value is on the dry side.
bool wet(const std::vector<double>& P, int n) {
    return P[n] >= 0.0;
}

// Going round a triangle, the wet side changes an even number of times, so a crossed triangle has
// exactly two crossed edges and an uncrossed one has none.
void cut_triangle(const std::array<int, 3>& t, const std::vector<double>& P,
                  std::vector<Segment>& out) {
    std::vector<Edge> crossed;
    for (int k = 0; k < 3; ++k) {
        const int p = t[k], q = t[(k + 1) % 3];
        if (wet(P, p) != wet(P, q)) crossed.push_back(edge(p, q));
    }
    if (crossed.size() == 2) out.push_back({crossed[0], crossed[1]});
}

// A triangle repeats its third corner, or has a fourth of 0.
int corners(const std::array<int, 5>& kx) {
    return kx[2] == kx[3] || kx[3] == 0 ? 3 : 4;
}

// The highest corner accepted is the last index held by the shortest of X, Y and P, so no corner
// indexes past any of them.
bool usable(const ContourMesh& m, const std::array<int, 5>& kx, const std::vector<double>& P) {
    if (kx[4] <= 0) return false;
    const int limit = static_cast<int>(std::min({m.X.size(), m.Y.size(), P.size()})) - 1;
    for (int a = 0; a < corners(kx); ++a)
        if (kx[a] < 1 || kx[a] > limit) return false;
    return true;
}

std::vector<Segment> segments(const ContourMesh& m, const std::vector<double>& P) {
    std::vector<Segment> out;
    for (int e = 1; e <= m.NUMEL; ++e) {
        const auto& kx = m.KX[e];
        if (!usable(m, kx, P)) continue;
        // A quadrilateral is split along its diagonal from corner 1 to corner 3, into (1,2,3) and
        // (1,3,4).
        cut_triangle({kx[0], kx[1], kx[2]}, P, out);
        if (corners(kx) == 4) cut_triangle({kx[0], kx[2], kx[3]}, P, out);
    }
    return out;
}

// Joins segments end to end; a line starts at a crossing used once, when
// there is one left, so that open lines come out whole.
std::vector<std::vector<Edge>> chains(const std::vector<Segment>& segs) {
    // An edge shared by two crossed triangles maps to two segments. An edge on the mesh boundary,
    // or next to an unusable element, maps to one.
    std::multimap<Edge, std::size_t> at;
    for (std::size_t s = 0; s < segs.size(); ++s) {
        at.emplace(segs[s].a, s);
        at.emplace(segs[s].b, s);
    }
    std::vector<bool> used(segs.size(), false);
    std::vector<std::vector<Edge>> lines;
    // The walk leaves each segment by the end it did not enter through and goes on to any unused
    // segment at that edge; it stops when none is left.
    auto follow = [&](std::size_t s, Edge from) {
        std::vector<Edge> line{from};
        for (;;) {
            used[s] = true;
            const Edge next = segs[s].a == from ? segs[s].b : segs[s].a;
            line.push_back(next);
            from = next;
            bool found = false;
            for (auto [i, end] = at.equal_range(next); i != end; ++i)
                if (!used[i->second]) {
                    s = i->second;
                    found = true;
                    break;
                }
            if (!found) return line;
        }
    };
    // The first pass starts only at ends that a single segment reaches, so each open line is
    // walked from one of its two ends. The second pass collects the closed loops, whose first edge
    // comes out again at the end.
    for (std::size_t s = 0; s < segs.size(); ++s)
        for (const Edge& end : {segs[s].a, segs[s].b})
            if (!used[s] && at.count(end) == 1) lines.push_back(follow(s, end));
    for (std::size_t s = 0; s < segs.size(); ++s)
        if (!used[s]) lines.push_back(follow(s, segs[s].a));
    return lines;
}

} // namespace

std::vector<Polyline> zero_contour(const ContourMesh& mesh, const std::vector<double>& P) {
    std::vector<Polyline> out;
    for (const std::vector<Edge>& chain : chains(segments(mesh, P))) {
        Polyline line;
        for (const auto& [p, q] : chain) {
            // Since one end is wet and the other dry, the denominator is never 0. For P[p] = -1
            // and P[q] = 3, t = 0.25, a quarter of the way from p to q.
            const double t = P[p] / (P[p] - P[q]);
            const double x = mesh.X[p] + t * (mesh.X[q] - mesh.X[p]);
            const double y = mesh.Y[p] + t * (mesh.Y[q] - mesh.Y[p]);
            // Edges that meet at a node of zero pressure cross there alike.
            if (!line.x.empty() && line.x.back() == x && line.y.back() == y) continue;
            line.x.push_back(x);
            line.y.push_back(y);
        }
        out.push_back(std::move(line));
    }
    return out;
}

} // namespace results
