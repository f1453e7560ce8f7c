#pragma once
// A prescribed head more than the model's own height above its top, or below
// its bottom, is almost always a slip of units (a head in centimetres on a
// levee in metres) that runs and answers with gradients a hundred times too
// large; it is refused unless its boundary says `far_head = true`.
#include "builder/mesh.hpp"
#include "builder/model.hpp"

namespace build {

void check_head_levels(const Model& model, const Mesh& mesh);

} // namespace build
