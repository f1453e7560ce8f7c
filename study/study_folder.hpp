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

// --dir, or <study file stem>.study beside the study file.
StudyFolder study_folder(const std::string& study_path, const std::string& dir);

} // namespace study
