/*
 * Writes and submits a Slurm job array for a study's unfinished members. array_list packs the
 * member indices into Slurm's range syntax. sbatch_script builds the script text around that list,
 * with each task running this program's member command. submit_script runs sbatch through
 * run_process with its output captured in DIR/slurm, and decides from that output whether the job
 * was taken.
 */
#include "study/slurm_submit.hpp"

#include "common/app/failure.hpp"
#include "study/csv.hpp"
#include "study/member_status.hpp"
#include "study/process.hpp"
#include "study/programs.hpp"

#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <sstream>
#include <unistd.h>

namespace study {

std::string array_list(const std::vector<long long>& indices) {
    std::string out;
    for (std::size_t i = 0; i < indices.size();) {
        std::size_t j = i;
        while (j + 1 < indices.size() && indices[j + 1] == indices[j] + 1) ++j;
        if (!out.empty()) out += ',';
        out += std::to_string(indices[i]);
        if (j > i) {
            out += '-';
            out += std::to_string(indices[j]);
        }
        i = j + 1;
    }
    return out;
}

std::string sbatch_script(const Study& s, const StudyFolder& f,
                          const std::vector<long long>& indices, long long max_running) {
    std::ostringstream out;
    out << "#!/bin/sh\n"
        << "# Written by seepline_study submit: one array task per unfinished member.\n"
        << "#SBATCH --job-name=" << model_stem(s) << "-study\n"
        << "#SBATCH --array=" << array_list(indices);
    // The %M suffix caps how many array tasks Slurm runs at once.
    if (max_running > 0) out << "%" << max_running;
    out << "\n#SBATCH --ntasks=1\n"
        << "#SBATCH --output=" << f.dir << "/slurm/%A_%a.log\n"
        << "exec '" << own_program() << "' member '" << s.path << "' --dir '" << f.dir
        << "' --index \"$SLURM_ARRAY_TASK_ID\"\n";
    return out.str();
}

std::string find_on_path(const std::string& name) {
    const char* path = std::getenv("PATH");
    std::stringstream dirs(path ? path : "");
    for (std::string dir; std::getline(dirs, dir, ':');) {
        // An empty PATH entry stands for the current folder.
        const std::string candidate = (dir.empty() ? "." : dir) + "/" + name;
        // A folder can pass the X_OK test, so folders are excluded.
        if (access(candidate.c_str(), X_OK) == 0 && !std::filesystem::is_directory(candidate))
            return candidate;
    }
    return "";
}

void submit_script(const StudyFolder& f, const SubmitSettings& settings,
                   const std::string& sbatch) {
    std::filesystem::create_directories(f.dir + "/slurm");
    Command c{{sbatch}, f.dir + "/slurm/sbatch.out", f.dir + "/slurm/sbatch.err"};
    if (settings.wait) c.argv.push_back("--wait");
    for (const std::string& a : settings.sbatch_args) c.argv.push_back(a);
    c.argv.push_back(f.sbatch_script());
    bool timed_out = false;
    // A time limit of 0.0 means none: it waits for sbatch, and with --wait for the whole array.
    const Ended e = run_process(c, 0.0, timed_out);
    std::vector<std::string> said;
    read_lines(c.stdout_path, said);
    bool submitted = false;
    for (const std::string& line : said) {
        std::cout << line << "\n";
        // sbatch prints this line when it has taken the job; without it the submission counts as
        // refused.
        submitted = submitted || line.starts_with("Submitted batch job");
    }
    // With --wait, sbatch's status is the worst of its tasks'; the members
    // have recorded their own failures.
    if (!submitted || (e.status != 0 && !settings.wait)) {
        const std::string why = last_line(c.stderr_path);
        throw app::Failure(
            app::kBadInput,
            "sbatch did not take " + f.sbatch_script() +
                (why.empty() ? " (status " + std::to_string(e.status) + ")" : ": " + why));
    }
}

} // namespace study
