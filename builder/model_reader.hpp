#pragma once
// Step 1: the model file, read into a Model. Every unknown key, wrong type or
// out-of-range value ends the build with the key and its line.
#include "builder/model.hpp"
#include "builder/toml_section.hpp"

#include <string>

namespace build {

Model read_model(const std::string& path);

// The parts of the model file, one reader each.
void read_soils(Section& soils, Model& model);
void read_materials(Section& materials, Model& model);
void read_boundaries(Section& boundaries, Model& model);
StageChange read_stage_change(Section& stage, bool with_time, const TimeControl& fallback);
TimeControl read_time_control(Section& time, const TimeControl& fallback);

} // namespace build
