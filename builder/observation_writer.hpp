#pragma once
// Step 7: the observation file beside the input data file,
// <output stem>.observe.toml: every physical group as a named node set and
// every physical surface as a named element set (in the new numbering), the
// boundary groups whose budgets the balance file lists, and the model's own
// [units] and [observations.NAME] tables, checked against the mesh.
#include "builder/mesh.hpp"
#include "builder/model.hpp"

#include <iosfwd>
#include <string>

namespace build {

// "DAM.DAT" -> "DAM.observe.toml".
std::string observation_file_name(const std::string& output_path);

// Writes the file; a fault in the model's tables ends the build naming the
// model file, the line and the key (status 2).
void write_observation_file(const Model& model, const Mesh& mesh, const std::string& output_path,
                            std::ostream& log);

} // namespace build
