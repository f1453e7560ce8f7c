#pragma once
// A section line cut into the pieces that lie in one element each, so that a
// flow across it is the sum over its pieces of the element's flux through
// the piece. A piece along a side shared by two elements counts half in each.
#include "solver/input/mesh.hpp"

#include <array>
#include <vector>

namespace obs {

struct LinePiece {
    int element = 0;
    double length = 0.0;   // of the piece, times its share when shared
    double normal_x = 0.0; // unit normal to the right of the walking direction
    double normal_y = 0.0;
    double middle_x = 0.0; // the piece's mean x: its radius around the axis
};

// The pieces of the polyline through the mesh's elements, in order along it.
std::vector<LinePiece> section_pieces(const seep::Mesh& mesh,
                                      const std::vector<std::array<double, 2>>& line);

} // namespace obs
