#pragma once
// The checks of a study's model before anything is written: every member's
// value fits its template markers (or names a key of the builder model), and
// the solver accepts the outputs as observations of the model's mesh.
#include "study/sampling.hpp"
#include "study/study.hpp"

namespace study {

void check_model(const Study& s, const MemberTable& t);

// Runs `seepage_solver --check --observe` on member 1 in a private temporary
// folder; an output the solver refuses is reported at its table in the study
// file.
void check_outputs(const Study& s, const MemberTable& t);

} // namespace study
