#pragma once
// The sides of a seepage face: the element sides whose two ends are both
// nodes of the face. A side across the soil (shared by two elements) whose
// two ends both lie on the face's part of the mesh's outline is left out: it
// is the side of an element with all its corners on the face, in the corner
// of a drain. A drain line inside the mesh keeps its sides. The face is
// measured along these sides, not in the order of its nodes' elevations,
// which jumps across a drain whose bottom and walls drain.
#include "solver/input/mesh.hpp"

#include <array>
#include <vector>

namespace obs {

using Side = std::array<int, 2>; // its two nodes, the smaller first

std::vector<Side> face_sides(const seep::Mesh& mesh, const std::vector<int>& nodes);

} // namespace obs
