/*
 * Carries out the seepline_study commands. Each reads the study and finds its folder, then takes
 * the member table: `run` and `submit` plan it anew, while `gather` and `member` read back the
 * planned one. Each then runs, submits or gathers the members. `gather_and_report` writes the
 * tables and the summary and turns failed or missing members into the exit status.
 */
#include "study/commands.hpp"

#include "common/app/failure.hpp"
#include "study/csv.hpp"
#include "study/gather.hpp"
#include "study/member.hpp"
#include "study/plan.hpp"
#include "study/runner.hpp"
#include "study/slurm_submit.hpp"
#include "study/study_reader.hpp"

#include <algorithm>
#include <iostream>
#include <thread>

namespace study {
namespace {

// `missing` counts members planned but never finished, which is separate from those that finished
// with a failure. Flushing stdout first keeps the summary ahead of the warning when both go to one
// terminal.
int gather_and_report(const Study& s, const StudyFolder& f, const MemberTable& t) {
    const Gathered g = gather_members(s, f, t);
    write_tables(s, f, t, g);
    print_summary(s, f, t, g, std::cout);
    const long long failed = failed_members(g);
    const long long missing = g.planned - static_cast<long long>(g.finished.size());
    if (failed == 0 && missing == 0) return app::kDone;
    std::cout.flush();
    std::cerr << "seepline_study: " << failed << " member(s) failed and " << missing
              << " not run; see " << f.results_csv() << "\n";
    return app::kUnconverged;
}

// `hardware_concurrency` gives 0 when the count is unknown, which becomes one job; otherwise the
// count is capped at `kMostJobs`.
int default_jobs() {
    const unsigned cores = std::thread::hardware_concurrency();
    return cores == 0 ? 1 : static_cast<int>(std::min<unsigned>(cores, kMostJobs));
}

} // namespace

int run_command(const CommandLine& c) {
    Study s = read_study(c.study_path);
    const StudyFolder f = study_folder(c.study_path, c.dir);
    const MemberTable t = plan_study(s, f, c.force);
    run_members(s, f, t, RunSettings{c.jobs > 0 ? c.jobs : default_jobs(), c.progress});
    return gather_and_report(s, f, t);
}

// Only unfinished members go into the script, so submitting again after a partial run does not
// rerun the finished ones. Without `wait`, it returns as done and leaves the gathering to a later
// `gather`.
int submit_command(const CommandLine& c) {
    Study s = read_study(c.study_path);
    const StudyFolder f = study_folder(c.study_path, c.dir);
    const MemberTable t = plan_study(s, f, c.force);
    const std::vector<long long> left = unfinished_members(s, f, t);
    if (left.empty()) {
        std::cout << "every member has finished; nothing to submit\n";
        return gather_and_report(s, f, t);
    }
    write_whole_file(f.sbatch_script(), sbatch_script(s, f, left, c.max_running));
    std::cout << "wrote " << f.sbatch_script() << " (" << left.size() << " member(s))\n";
    const std::string sbatch = find_on_path("sbatch");
    if (sbatch.empty())
        throw app::Failure(app::kBadInput,
                           "sbatch is not on the PATH: nothing was submitted. On a Slurm cluster "
                           "run  sbatch " +
                               f.sbatch_script() + "  and then  seepline_study gather " +
                               c.study_path + " --dir " + f.dir);
    submit_script(f, SubmitSettings{c.max_running, c.wait, c.sbatch_args}, sbatch);
    if (!c.wait) {
        std::cout << "when the array has ended: seepline_study gather " << c.study_path << " --dir "
                  << f.dir << "\n";
        return app::kDone;
    }
    return gather_and_report(s, f, t);
}

int gather_command(const CommandLine& c) {
    Study s = read_study(c.study_path);
    const StudyFolder f = study_folder(c.study_path, c.dir);
    const MemberTable t = planned_members(s, f);
    return gather_and_report(s, f, t);
}

// The exit status can carry only 0 to 255, so a larger solver status is reported as 255; 300, for
// example, becomes 255.
int member_command(const CommandLine& c) {
    Study s = read_study(c.study_path);
    const StudyFolder f = study_folder(c.study_path, c.dir);
    const MemberTable t = planned_members(s, f);
    const MemberStatus st = run_member(s, f, t, c.index);
    if (st.status != 0 && !st.message.empty())
        std::cerr << "seepline_study: member " << c.index << ": " << st.message << "\n";
    return st.status > 255 ? 255 : st.status;
}

} // namespace study
