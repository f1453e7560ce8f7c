#pragma once
// The observation file each member's solver run gets: the study's outputs as
// [observations.NAME] tables (their study-only keys left out), with the named
// node and element sets and the units of the builder's own observation file
// when the model is a builder model.
#include "study/study.hpp"

#include <string>

namespace study {

// `builder_file` is the observation file seepline_build wrote beside the
// member's input (empty or missing: none).
std::string observation_file_text(const Study& s, const std::string& builder_file);

} // namespace study
