#pragma once
// seepline_study export-pest: the same calibration for a PEST-compatible
// estimation program. DIR receives the control file (<stem>.pst: one
// parameter line per fitted parameter, one observation line per record, the
// outputs as observation groups), the template (<stem>.tpl: the study's
// template behind a `ptf ~` line, the fixed parameters filled in), the
// instruction file (records.ins: one value a line) and the model command
// (model.sh: the solver on the filled input, then `seepline_study simulated`,
// which writes the value of each record at its time to simulated.txt).
#include <string>

namespace study {

struct ExportLine {
    std::string study_path;
    std::string dir;
};

int export_pest_command(const ExportLine& line);

// seepline_study simulated: the value of each record, one a line, from a
// run's observations table.
int simulated_command(const std::string& study_path, const std::string& observations,
                      const std::string& output);

} // namespace study
