#pragma once
// The checks of a study's model before anything is written: every member's
// value fits its template markers (or names a key of the builder model), and
// the solver accepts the outputs as observations of the model's mesh.
#include "study/sampling.hpp"
#include "study/study.hpp"

namespace study {

void check_model(const Study& s, const MemberTable& t);

// Runs `seepage_solver --check` on member 1 in a private temporary folder,
// first on its input data file alone, then with the outputs as observations
// (`--observe`); a refused input is blamed on the template's marker (or the
// builder model), a refused output on its table in the study file.
void check_outputs(const Study& s, const MemberTable& t);

} // namespace study
