/*
 * Finds and applies a node numbering that narrows the matrix band, and orders element corners the
 * way the solver's mesh check accepts them. rcm_order builds a graph that joins every pair of
 * corners of one element and takes Boost's reverse Cuthill-McKee order as the first candidate. It
 * then tries each boundary curve and each side of the bounding box as a whole first level and
 * keeps the order with the smallest band_under. apply_order rewrites coordinates, corners and
 * groups through new_index. keep_together edits a new_index whose run is in old indices, so it
 * comes before apply_order.
 */
#include "builder/renumber.hpp"

#include "common/app/failure.hpp"

#include <algorithm>
#include <boost/graph/adjacency_list.hpp>
#include <boost/graph/cuthill_mckee_ordering.hpp>
#include <cmath>
#include <sstream>

namespace build {

// Example: an element with corners 4, 9 and 7 gives 9 - 4 = 5, so a mesh of that element alone has
// width 6. A mesh with no elements gives 1.
int band_width(const Mesh& mesh) {
    int widest = 0;
    for (const MeshElement& e : mesh.elements) {
        const auto [lo, hi] = std::minmax_element(e.corners.begin(), e.corners.begin() + e.count);
        widest = std::max(widest, *hi - *lo);
    }
    return widest + 1;
}

namespace {

using Graph =
    boost::adjacency_list<boost::vecS, boost::vecS, boost::undirectedS,
                          boost::property<boost::vertex_color_t, boost::default_color_type,
                                          boost::property<boost::vertex_degree_t, int>>>;
using Vertex = Graph::vertex_descriptor;

Graph node_graph(const Mesh& mesh) {
    std::vector<std::pair<int, int>> edges;
    // A quadrangle gives 4·3/2 = 6 pairs. Each pair is stored smaller index first, so sort and
    // unique drop the edges that neighbouring elements share.
    edges.reserve(mesh.elements.size() * 6);
    for (const MeshElement& e : mesh.elements)
        for (int a = 0; a < e.count; ++a)
            for (int b = a + 1; b < e.count; ++b)
                edges.emplace_back(std::min(e.corners[a], e.corners[b]),
                                   std::max(e.corners[a], e.corners[b]));
    std::sort(edges.begin(), edges.end());
    edges.erase(std::unique(edges.begin(), edges.end()), edges.end());
    // Passing the node count makes nodes that no element touches vertices too, so every node gets
    // a place in the order.
    return Graph(edges.begin(), edges.end(), static_cast<std::size_t>(mesh.nodes()));
}

// new_index[old] from a Cuthill-McKee sequence, read backwards.
std::vector<int> reversed(const std::vector<Vertex>& sequence) {
    std::vector<int> new_index(sequence.size());
    for (std::size_t i = 0; i < sequence.size(); ++i)
        new_index[sequence[sequence.size() - 1 - i]] = static_cast<int>(i);
    return new_index;
}

int band_under(const Mesh& mesh, const std::vector<int>& new_index) {
    int widest = 0;
    for (const MeshElement& e : mesh.elements) {
        // The same measure as band_width, taken through a candidate numbering without changing the
        // mesh.
        int lo = new_index[e.corners[0]], hi = lo;
        for (int k = 1; k < e.count; ++k) {
            lo = std::min(lo, new_index[e.corners[k]]);
            hi = std::max(hi, new_index[e.corners[k]]);
        }
        widest = std::max(widest, hi - lo);
    }
    return widest + 1;
}

// Candidate first levels: the nodes of each physical curve, and those on each
// side of the bounding box, in order along the line.
std::vector<std::vector<int>> first_levels(const Mesh& mesh) {
    std::vector<std::vector<int>> levels;
    const auto along = [&](std::vector<int> nodes) {
        std::sort(nodes.begin(), nodes.end(), [&](int a, int b) {
            // Nodes are sorted by x, then by y, so on a vertical side the tied x leaves y to
            // decide. Sets of fewer than two nodes are not offered.
            return std::pair(mesh.x[a], mesh.y[a]) < std::pair(mesh.x[b], mesh.y[b]);
        });
        if (nodes.size() >= 2) levels.push_back(std::move(nodes));
    };
    for (const auto& [name, group] : mesh.groups)
        if (group.dim == 1) along(group.nodes);
    const auto [x0, x1] = std::minmax_element(mesh.x.begin(), mesh.x.end());
    const auto [y0, y1] = std::minmax_element(mesh.y.begin(), mesh.y.end());
    // The tolerance is 1e-9 of the larger box extent, so a node off a side only by rounding still
    // counts as on it. Example: a 100 m wide section gives 1e-7 m.
    const double near = 1e-9 * std::max(*x1 - *x0, *y1 - *y0);
    for (const auto& [coord, value] : {std::pair{&mesh.x, *x0}, std::pair{&mesh.x, *x1},
                                       std::pair{&mesh.y, *y0}, std::pair{&mesh.y, *y1}}) {
        std::vector<int> side;
        for (int n = 0; n < mesh.nodes(); ++n)
            if (std::abs((*coord)[n] - value) <= near) side.push_back(n);
        along(side);
    }
    return levels;
}

// Cuthill-McKee with a whole first level: Boost's ordering starts from one
// node per connected part, so a level of many nodes is walked here, in the
// same way (neighbours in increasing degree).
std::vector<Vertex> cuthill_mckee_from(const Graph& graph, const std::vector<int>& level) {
    std::vector<char> seen(boost::num_vertices(graph), 0);
    std::vector<Vertex> order;
    order.reserve(seen.size());
    // Duplicate nodes in the level are entered once, and all level nodes come before any
    // neighbour, so together they form the first front.
    for (int n : level)
        if (!seen[n]) {
            seen[n] = 1;
            order.push_back(n);
        }
    std::vector<Vertex> next;
    // order is also the breadth-first queue: head walks along it while new neighbours are appended
    // behind.
    for (std::size_t head = 0; head < order.size(); ++head) {
        next.clear();
        for (Vertex w : boost::make_iterator_range(boost::adjacent_vertices(order[head], graph)))
            if (!seen[w]) {
                seen[w] = 1;
                next.push_back(w);
            }
        std::stable_sort(next.begin(), next.end(), [&](Vertex a, Vertex b) {
            return boost::out_degree(a, graph) < boost::out_degree(b, graph);
        });
        order.insert(order.end(), next.begin(), next.end());
    }
    return order;
}

} // namespace

std::vector<int> rcm_order(const Mesh& mesh) {
    Graph graph = node_graph(mesh);
    // Boost uses the colour map as work space and the degree map to rank the neighbours it visits.
    const auto color = boost::get(boost::vertex_color, graph);
    const auto degree = boost::make_degree_map(graph);
    // Boost's own choice of start: a pseudo-peripheral node of each part.
    std::vector<Vertex> sequence(boost::num_vertices(graph));
    boost::cuthill_mckee_ordering(graph, sequence.begin(), color, degree);
    std::vector<int> best = reversed(sequence);
    int best_band = band_under(mesh, best);
    // A whole side as the first level gives fronts parallel to it, which on
    // a section is often narrower than a single corner's diagonal fronts.
    // Tried: every boundary curve and the four sides of the bounding box;
    // the narrowest band wins.
    for (const std::vector<int>& side : first_levels(mesh)) {
        const std::vector<Vertex> order = cuthill_mckee_from(graph, side);
        // In a mesh of separate parts, a level reaches only its own part and leaves nodes
        // unnumbered, so the candidate is dropped.
        if (order.size() != sequence.size()) continue; // the side does not reach every node
        std::vector<int> candidate = reversed(order);
        const int band = band_under(mesh, candidate);
        // Strict less-than keeps the Boost order on a tie, and among the sides it keeps the first
        // of the narrowest.
        if (band < best_band) {
            best_band = band;
            best = std::move(candidate);
        }
    }
    return best;
}

void apply_order(const std::vector<int>& new_index, Mesh& mesh) {
    std::vector<double> x(mesh.x.size()), y(mesh.y.size());
    // new_index must be a permutation of 0..n-1: each coordinate is moved to its new slot, not
    // looked up.
    for (std::size_t i = 0; i < new_index.size(); ++i) {
        x[new_index[i]] = mesh.x[i];
        y[new_index[i]] = mesh.y[i];
    }
    mesh.x = std::move(x);
    mesh.y = std::move(y);
    for (MeshElement& e : mesh.elements)
        for (int k = 0; k < e.count; ++k) e.corners[k] = new_index[e.corners[k]];
    for (auto& [name, g] : mesh.groups) {
        for (int& n : g.nodes) n = new_index[n];
        // Renaming breaks the ascending order of a group's node list, so the list is sorted again.
        // Segments keep their endpoint order.
        std::sort(g.nodes.begin(), g.nodes.end());
        for (auto& s : g.segments) s = {new_index[s[0]], new_index[s[1]]};
    }
}

double signed_area(const Mesh& mesh, const MeshElement& e) {
    double twice = 0;
    for (int k = 0; k < e.count; ++k) {
        // Shoelace sum. Example: the triangle (0,0), (1,0), (0,1) gives twice = 0 + 1 + 0 = 1, an
        // area of 0.5, positive because it runs counterclockwise.
        const int a = e.corners[k], b = e.corners[(k + 1) % e.count];
        twice += mesh.x[a] * mesh.y[b] - mesh.x[b] * mesh.y[a];
    }
    return twice / 2;
}

namespace {

double triangle_area(const Mesh& m, int a, int b, int c) {
    // Half the cross product of ab and ac, positive when a, b, c turn counterclockwise.
    return ((m.x[b] - m.x[a]) * (m.y[c] - m.y[a]) - (m.y[b] - m.y[a]) * (m.x[c] - m.x[a])) / 2;
}

// The solver checks a quadrangle as the two triangles (1,2,3) and (1,3,4); a
// non-convex one passes when it starts at its reflex corner.
bool fans_positive(const Mesh& m, const MeshElement& e) {
    const auto& c = e.corners;
    return triangle_area(m, c[0], c[1], c[2]) > 0 &&
           (e.count == 3 || triangle_area(m, c[0], c[2], c[3]) > 0);
}

} // namespace

int make_counterclockwise(Mesh& mesh) {
    int turned = 0;
    for (std::size_t i = 0; i < mesh.elements.size(); ++i) {
        MeshElement& e = mesh.elements[i];
        if (signed_area(mesh, e) < 0) {
            // Reversing every corner but the first flips the orientation and keeps corner 0 in
            // place: {a, b, c, d} becomes {a, d, c, b}.
            std::reverse(e.corners.begin() + 1, e.corners.begin() + e.count);
            ++turned;
        }
        // Up to count rotations try each corner as the start. An element that no start makes pass
        // is caught below and ends the build, naming its first corner.
        for (int r = 0; r < e.count && !fans_positive(mesh, e); ++r)
            std::rotate(e.corners.begin(), e.corners.begin() + 1, e.corners.begin() + e.count);
        if (!fans_positive(mesh, e)) {
            std::ostringstream where;
            where << "element " << i + 1 << " with a corner at (" << mesh.x[e.corners[0]] << ", "
                  << mesh.y[e.corners[0]] << ") is folded or flat: remesh it";
            throw app::Failure(app::kBadInput, where.str());
        }
    }
    // Only reversed elements are counted; elements that were just rotated are not.
    return turned;
}

} // namespace build

namespace build {

void keep_together(const std::vector<int>& run, std::vector<int>& new_index) {
    if (run.empty()) return;
    std::vector<int> by_new(new_index.size());
    // by_new inverts the map, giving the old node that stands at each new position.
    for (std::size_t old = 0; old < new_index.size(); ++old) by_new[new_index[old]] = old;
    std::vector<char> in_run(new_index.size(), 0);
    int first = static_cast<int>(new_index.size());
    for (int n : run) {
        in_run[n] = 1;
        first = std::min(first, new_index[n]);
    }
    std::vector<int> sequence;
    sequence.reserve(by_new.size());
    for (int pos = 0; pos < static_cast<int>(by_new.size()); ++pos) {
        // Example: with old nodes A, B, C, D, E in new order and run = {D, B}, first is B's
        // position 1, so the sequence becomes A, D, B, C, E.
        if (pos == first) sequence.insert(sequence.end(), run.begin(), run.end());
        if (!in_run[by_new[pos]]) sequence.push_back(by_new[pos]);
    }
    for (std::size_t pos = 0; pos < sequence.size(); ++pos) new_index[sequence[pos]] = pos;
}

} // namespace build
