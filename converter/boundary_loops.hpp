#pragma once
// The section as triangles and its outline. The active elements are cut into
// triangles (a quadrilateral along its corners 1-3, as the phreatic line and
// the Python package cut it); an edge that belongs to one triangle only lies on
// the boundary, and those edges join into closed loops of nodes.
#include "common/results/results_file.hpp"

#include <array>
#include <vector>

namespace conv {

struct SectionTriangles {
    std::vector<std::array<int, 3>> corners; // node numbers, in the element's corner order
    std::vector<int> element;                // the element each triangle comes from
};

SectionTriangles section_triangles(const results::Header& h);

// One closed loop of boundary nodes, counterclockwise around the region and
// clockwise around a hole; the last node joins the first again.
struct BoundaryLoop {
    std::vector<int> nodes;
    double signed_area = 0.0; // > 0 for an outer boundary
};

std::vector<BoundaryLoop> boundary_loops(const results::Header& h, const SectionTriangles& t);

} // namespace conv
