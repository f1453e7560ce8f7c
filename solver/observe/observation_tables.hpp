#pragma once
// The [units] and [observations] tables of a parsed TOML file, for a file
// that holds them beside other tables (the builder's model file).
#include "solver/observe/observation_file.hpp"

#include <toml++/toml.h>

namespace obs {

// Reads them into `file`, whose path names the file in messages and whose
// node and element sets are those the observations may name.
void read_observation_tables(const toml::table& root, ObservationFile& file);

} // namespace obs
