#include "converter/boundary_loops.hpp"

#include "common/results/mesh_queries.hpp"

#include <algorithm>
#include <cstdint>
#include <utility>

namespace conv {

namespace {

double twice_area(const results::Header& h, int a, int b, int c) {
    return (h.X[b] - h.X[a]) * (h.Y[c] - h.Y[a]) - (h.X[c] - h.X[a]) * (h.Y[b] - h.Y[a]);
}

// Edges of the triangles, each directed so that its triangle lies to its left.
std::vector<std::pair<int, int>> directed_edges(const results::Header& h,
                                                const SectionTriangles& t) {
    std::vector<std::pair<int, int>> edges;
    edges.reserve(3 * t.corners.size());
    for (const auto& c : t.corners) {
        std::array<int, 3> k = c;
        if (twice_area(h, k[0], k[1], k[2]) < 0.0) std::swap(k[1], k[2]);
        for (int j = 0; j < 3; ++j) edges.emplace_back(k[j], k[(j + 1) % 3]);
    }
    return edges;
}

// The edges no second triangle shares; one sort of integer keys finds them.
std::vector<std::pair<int, int>> outer_edges(const std::vector<std::pair<int, int>>& edges) {
    std::vector<std::pair<std::uint64_t, std::size_t>> keys(edges.size());
    for (std::size_t k = 0; k < edges.size(); ++k) {
        const auto [a, b] = std::minmax(edges[k].first, edges[k].second);
        keys[k] = {(static_cast<std::uint64_t>(a) << 32) | static_cast<std::uint32_t>(b), k};
    }
    std::sort(keys.begin(), keys.end());
    std::vector<bool> lone(edges.size(), false);
    for (std::size_t k = 0; k < keys.size();) {
        std::size_t end = k + 1;
        while (end < keys.size() && keys[end].first == keys[k].first) ++end;
        if (end == k + 1) lone[keys[k].second] = true;
        k = end;
    }
    std::vector<std::pair<int, int>> outer;
    for (std::size_t k = 0; k < edges.size(); ++k)
        if (lone[k]) outer.push_back(edges[k]);
    return outer;
}

double loop_area(const results::Header& h, const std::vector<int>& loop) {
    double sum = 0.0;
    for (std::size_t k = 0; k < loop.size(); ++k) {
        const int a = loop[k], b = loop[(k + 1) % loop.size()];
        sum += h.X[a] * h.Y[b] - h.X[b] * h.Y[a];
    }
    return 0.5 * sum;
}

} // namespace

SectionTriangles section_triangles(const results::Header& h) {
    SectionTriangles t;
    for (int e = 1; e <= h.NUMEL; ++e) {
        const auto& k = h.KX[e];
        if (!results::is_active(k)) continue;
        t.corners.push_back({k[0], k[1], k[2]});
        t.element.push_back(e);
        if (results::corner_count(k) == 4) {
            t.corners.push_back({k[0], k[2], k[3]});
            t.element.push_back(e);
        }
    }
    return t;
}

std::vector<BoundaryLoop> boundary_loops(const results::Header& h, const SectionTriangles& t) {
    // The boundary edges grouped by the node they leave (in the order the
    // triangles give them), as flat arrays: a node where two loops touch has
    // two edges out, and each walk through it takes one.
    const std::vector<std::pair<int, int>> outer = outer_edges(directed_edges(h, t));
    std::vector<int> first(h.X.size() + 1, 0), left(h.X.size(), 0), to(outer.size());
    for (const auto& [a, b] : outer) ++first[a + 1];
    for (std::size_t i = 1; i < first.size(); ++i) first[i] += first[i - 1];
    for (const auto& [a, b] : outer) to[first[a] + left[a]++] = b;
    std::vector<BoundaryLoop> loops;
    for (const auto& [start, unused] : outer) {
        if (left[start] == 0) continue;
        BoundaryLoop loop;
        for (int node = start; left[node] > 0;) {
            loop.nodes.push_back(node);
            node = to[first[node] + --left[node]];
        }
        loop.signed_area = loop_area(h, loop.nodes);
        loops.push_back(std::move(loop));
    }
    return loops;
}

} // namespace conv
