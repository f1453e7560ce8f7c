#pragma once
// An observation file written out as TOML, so that a program that makes one
// (the builder, a study) writes what read_observation_file reads.
#include "solver/observe/observation_file.hpp"

#include <string>

namespace obs {

std::string observation_text(const ObservationFile& file);

} // namespace obs
