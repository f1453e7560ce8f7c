#pragma once
// Physical curves and points of the mesh that no table of the model names:
// they stay no-flow, which a user may mean, so each is a warning rather than
// an error.
#include "builder/mesh.hpp"
#include "builder/model.hpp"

#include <string>
#include <vector>

namespace build {

// Adds to m.warnings one line per physical curve or point named by no
// [boundaries] table and no stage change.
void note_unused_groups(const Mesh& mesh, Model& m);

} // namespace build
