#pragma once
// Running a study's unfinished members on this machine, `jobs` at once. Each
// member is its own process (a copy of this one running the code of
// `seepline_study member`, which is what a Slurm task runs), so one member's
// failure or crash never stops the others; a member process that ends
// without its status file is recorded with its exit status and the last
// line of its log.
#include "study/sampling.hpp"
#include "study/study.hpp"
#include "study/study_folder.hpp"

#include <vector>

namespace study {

struct RunSettings {
    int jobs = 1;
    bool progress = false; // a live line on standard error (a terminal only)
};

// The members whose folders do not show them finished (member_state).
std::vector<long long> unfinished_members(const Study& s, const StudyFolder& f,
                                          const MemberTable& t);

void run_members(const Study& s, const StudyFolder& f, const MemberTable& t,
                 const RunSettings& settings);

} // namespace study
