#pragma once
// The study folder: members.csv, one folder per member under members/, the
// tables gathered from them and the Slurm script.
#include <string>

namespace study {

struct StudyFolder {
    std::string dir; // absolute
    std::string members_csv() const { return dir + "/members.csv"; }
    std::string members_dir() const { return dir + "/members"; }
    std::string results_csv() const { return dir + "/results.csv"; }
    std::string summary_csv() const { return dir + "/summary.csv"; }
    std::string sensitivity_csv() const { return dir + "/sensitivity.csv"; }
    std::string sbatch_script() const { return dir + "/study.sbatch"; }
    // members/0001 ... (wider when there are more than 9999 members)
    std::string member(long long index, long long count) const;
};

// --dir, or <study file stem>.study beside the study file; a name that is a
// file, or that the system cannot take, is refused (exit status 2).
StudyFolder study_folder(const std::string& study_path, const std::string& dir);

// Refuses `path` when something other than a folder is there, or the name
// cannot be used; `what` says whose folder it is.
void require_folder(const std::string& path, const std::string& what);

// A name as messages show it: a very long one is cut short.
std::string shown_name(const std::string& path);

} // namespace study
