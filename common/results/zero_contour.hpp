#pragma once
// The line where the pressure head is zero (the phreatic line of a vertical
// section), traced through the active elements of a step: each element is
// cut into triangles (a quadrilateral along its corners 1-3), the zero of
// the linear pressure head on each triangle gives a segment, and segments
// that share a crossing point on a mesh edge are joined into polylines.
// A node at exactly zero counts as wet, so every crossing lies inside an edge.
#include <array>
#include <vector>

namespace results {

struct Polyline {
    std::vector<double> x, y;
};

struct ContourMesh {
    const std::vector<double>& X;              // 1..NUMNP
    const std::vector<double>& Y;              // 1..NUMNP
    const std::vector<std::array<int, 5>>& KX; // 1..NUMEL, [4] the material
    int NUMEL = 0;
};

// Polylines of P = 0, each in the order its segments join; a closed line
// repeats its first point at the end.
std::vector<Polyline> zero_contour(const ContourMesh& mesh, const std::vector<double>& P);

} // namespace results
