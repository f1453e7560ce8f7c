#pragma once
// Step 3: node order. The band width the band solver will see, the reverse
// Cuthill-McKee order that narrows it, and the counterclockwise corner order
// the solver's mesh check asks for.
#include "builder/mesh.hpp"

#include <vector>

namespace build {

// One more than the largest difference of two corner indices of an element.
int band_width(const Mesh& mesh);

// new_index[old] for the reverse Cuthill-McKee order of the node graph
// (corners of one element are neighbours).
std::vector<int> rcm_order(const Mesh& mesh);

// Renames every node of the mesh: node `old` becomes new_index[old].
void apply_order(const std::vector<int>& new_index, Mesh& mesh);

// Signed area of an element (positive when its corners run counterclockwise).
double signed_area(const Mesh& mesh, const MeshElement& e);

// Turns clockwise elements around; returns how many were turned.
int make_counterclockwise(Mesh& mesh);

} // namespace build

namespace build {

// Moves `run` (old node indices, in the order wanted) to consecutive new
// numbers where the first of them stands, keeping every other node's order:
// the well screen must be a run of consecutive node numbers.
void keep_together(const std::vector<int>& run, std::vector<int>& new_index);

} // namespace build
