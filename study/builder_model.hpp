#pragma once
// A builder model as a study's base: each parameter names a key of the
// seepline_build TOML by its dotted path (`soils.core.ks`), and each member
// gets a copy of the model's own text with only those values (and the mesh's
// name) replaced. Keys are split at dots, so a path cannot name a key that
// itself holds a dot; a key the model does not have is refused, not added.
#include "study/study.hpp"

#include <string>
#include <vector>

namespace study {

// Refuses a parameter whose key is not a number of the builder model, or is
// another parameter's key.
void check_builder_keys(const Study& s);

// The member's copy of the builder model, with its mesh named by its full
// path (the copy lives in the member's folder).
std::string builder_copy(const Study& s, const std::vector<double>& values);

} // namespace study
