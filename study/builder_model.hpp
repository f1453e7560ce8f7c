#pragma once
// A builder model as a study's base: each parameter names a key of the
// seepline_build TOML by its dotted path (`soils.core.ks`), and each member
// gets a copy of the model with those keys replaced. Keys are split at dots,
// so a path cannot name a key that itself holds a dot.
#include "study/study.hpp"

#include <string>
#include <vector>

namespace study {

// Refuses a parameter whose key is not a number of the builder model.
void check_builder_keys(const Study& s);

// The member's copy of the builder model, with its mesh named by its full
// path (the copy lives in the member's folder).
std::string builder_copy(const Study& s, const std::vector<double>& values);

} // namespace study
