#pragma once
// Handing a study's unfinished members to Slurm as one job array: the script
// DIR/study.sbatch has one task per member (`--array=LIST%M`), each running
// `seepline_study member STUDY --dir DIR --index $SLURM_ARRAY_TASK_ID`.
// The folder must be one that every node of the cluster sees.
#include "study/study.hpp"
#include "study/study_folder.hpp"

#include <string>
#include <vector>

namespace study {

struct SubmitSettings {
    long long max_running = 0; // 0: as many as Slurm allows
    bool wait = false;
    std::vector<std::string> sbatch_args; // passed to sbatch before the script
};

// "1-3,5,7-9"
std::string array_list(const std::vector<long long>& indices);

std::string sbatch_script(const Study& s, const StudyFolder& f,
                          const std::vector<long long>& indices, long long max_running);

// The full path of `name` on the PATH, or "".
std::string find_on_path(const std::string& name);

// Submits the script with sbatch; returns once sbatch has (with --wait: once
// the array has ended). Throws when sbatch refused it.
void submit_script(const StudyFolder& f, const SubmitSettings& settings, const std::string& sbatch);

} // namespace study
