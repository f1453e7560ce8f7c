#pragma once
// Reading a calibration's study file: the `[parameters.NAME]` tables of a
// file with a `[calibration]` table (fitted: `start`, `min`, `max`, optional
// `transform` and `step`; fixed: `value`), the `[calibration]` table and the
// records file it names. Every mistake ends the job naming the file, line and
// key (or column), before anything is written.
#include "study/calibration/calibration.hpp"
#include "study/toml_table.hpp"

#include <string>

namespace study {

// The parameters of a calibration study file as the study machinery sees
// them (each member gets the values it is given); called by read_study.
void read_calibration_parameters(TomlTable& top, Study& s);

// The whole calibration: the study, the fitted and fixed parameters, the
// settings and the records.
Calibration read_calibration(const std::string& path);

} // namespace study
