#pragma once
// Reading the study file (TOML). Every mistake ends the job with
// "<file>:<line>: <key>: <what>" and exit status 2, before anything is written.
#include "study/study.hpp"
#include "study/toml_table.hpp"

#include <string>

namespace study {

Study read_study(const std::string& path);

// The parts, each from its own table of the file.
Parameter read_parameter(TomlTable& t, const std::string& name, bool builder);
// The parameter's `key`: required by a builder model, refused by a template.
void read_model_key(TomlTable& t, Parameter& p, bool builder);
Output read_output(TomlTable& t, const std::string& name);

} // namespace study
