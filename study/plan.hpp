#pragma once
// Planning a study into its folder: the members are sampled, the model and
// the outputs are checked against every member's values and the mesh, and
// only then is anything written (members.csv and the members folder).
#include "study/sampling.hpp"
#include "study/study.hpp"
#include "study/study_folder.hpp"

namespace study {

// A folder that holds another study's members (its members.csv differs) is
// refused unless `force`, which removes them first.
MemberTable plan_study(Study& s, const StudyFolder& f, bool force);

// The members of a study planned in `f` (for `member` and `gather`); a
// members.csv that is not the plan of `s` is refused, as `run` refuses it.
MemberTable planned_members(Study& s, const StudyFolder& f);

} // namespace study
