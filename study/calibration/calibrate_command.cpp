/*
 * Runs the calibrate command. It reads the calibration and places its folder, then checks the
 * model at the start values and bounds before claiming the folder with a fingerprint. It then
 * builds the ModelRuns that evaluate members and checks the records against a run at the start
 * values. After that it fits, writes the report and prints a summary. The exit status separates a
 * converged fit from an unconverged one.
 */
#include "study/calibration/calibrate_command.hpp"

#include "common/app/exit_status.hpp"
#include "common/app/failure.hpp"
#include "study/calibration/calibration_reader.hpp"
#include "study/calibration/calibration_report.hpp"
#include "study/calibration/fingerprint.hpp"
#include "study/calibration/fit.hpp"
#include "study/calibration/fit_statistics.hpp"
#include "study/calibration/model_runs.hpp"
#include "study/member.hpp"
#include "study/model_check.hpp"
#include "study/process.hpp"
#include "study/toml_table.hpp"

#include <filesystem>
#include <iostream>
#include <sys/resource.h>
#include <thread>

namespace study {
namespace {

namespace fs = std::filesystem;

CalibrationFolder calibration_folder(const std::string& study_path, const std::string& dir) {
    const fs::path p = fs::absolute(study_path);
    // Without dir, the folder sits beside the study file: /a/b/dam.toml gives
    // /a/b/dam.calibration. A given dir is taken against the current directory.
    const fs::path d =
        dir.empty() ? p.parent_path() / (p.stem().string() + ".calibration") : fs::path(dir);
    return CalibrationFolder{fs::absolute(d).lexically_normal().string()};
}

// The start, every lower and every upper bound must fit the template's
// markers, and the solver must accept the outputs: checked before anything
// is written.
void check_before_writing(const Calibration& c) {
    MemberTable t;
    std::vector<double> start, low, high;
    for (const FitParameter& p : c.parameters) {
        t.names.push_back(p.name);
        start.push_back(p.value);
        // A fixed parameter holds its value in all three rows, so only fitted parameters vary
        // between the start, low and high rows.
        low.push_back(p.fitted ? p.min : p.value);
        high.push_back(p.fitted ? p.max : p.value);
    }
    t.rows = {start, low, high};
    check_model(c.study, t);
    check_outputs(c.study, t);
}

// The records are matched to the run's times once, at the start values: a
// record the run cannot answer is refused with its line.
void check_records(const Calibration& c, ModelRuns& runs) {
    // The start is taken to fitted coordinates with to_fit, then back through natural_values and
    // as_written, and run as a single point.
    const std::vector<double> start = runs.as_written(natural_values(c, [&] {
        std::vector<double> theta;
        for (std::size_t j : c.fitted())
            theta.push_back(to_fit(c.parameters[j], c.parameters[j].value));
        return theta;
    }()));
    const Evaluation e = runs.evaluate({start})[0];
    if (e.ok) return;
    // On failure, the observations of the first member under 0001 are read. A record they cannot
    // answer is reported at its line in the records file. Otherwise the model itself failed and
    // the job stops as unconverged.
    const StudyFolder first{runs.runs_dir() + "/0001"};
    const std::string member = first.member(1, 1);
    const RecordValues v = record_values(c, member + "/" + member_observations_name(c.study));
    if (v.problem) fail_at(c.settings.records, v.problem->line, "", v.why);
    throw app::Failure(app::kUnconverged,
                       "the model failed at the start values (" + member + "): " + e.message);
}

double cpu_seconds() {
    rusage self{}, children{};
    getrusage(RUSAGE_SELF, &self);
    getrusage(RUSAGE_CHILDREN, &children);
    auto s = [](const timeval& t) {
        return static_cast<double>(t.tv_sec) + 1e-6 * static_cast<double>(t.tv_usec);
    };
    // Sums user and system time of this process and of its children that have been waited for, so
    // member runs count once reaped.
    return s(self.ru_utime) + s(self.ru_stime) + s(children.ru_utime) + s(children.ru_stime);
}

int default_jobs() {
    const unsigned cores = std::thread::hardware_concurrency();
    // hardware_concurrency may report 0 when unknown; one job is used then.
    return cores == 0 ? 1 : static_cast<int>(cores);
}

} // namespace

int calibrate_command(const CalibrateLine& line) {
    const double wall = seconds_now();
    const double cpu = cpu_seconds();
    const Calibration c = read_calibration(line.study_path);
    const CalibrationFolder f = calibration_folder(line.study_path, line.dir);
    check_before_writing(c);
    // Claimed only after the input checks, so a mistake in the input leaves no folder written.
    claim_folder(f.dir, calibration_fingerprint(c), line.force);
    ModelRuns runs(c, f.dir,
                   RunOptions{line.jobs > 0 ? line.jobs : default_jobs(), line.slurm,
                              line.max_running, line.sbatch_args});
    check_records(c, runs);
    if (runs.counts().reused > 0) std::cout << "continuing the calibration in " << f.dir << "\n";
    const FitResult r =
        fit(c, runs, [&](const std::vector<IterationRow>& rows) { write_iterations(c, f, rows); });
    const FitStatistics st = fit_statistics(c, r);
    write_report(c, f, r, st, runs.counts());
    print_calibration(c, r, st, runs.counts(), RunTimes{seconds_now() - wall, cpu_seconds() - cpu},
                      std::cout);
    std::cout.flush();
    if (!st.inseparable.empty())
        std::cerr << "seepline_study: warning: the records cannot separate these parameters ("
                  << st.why_inseparable << "); their standard errors and intervals are left "
                  << "empty\n";
    // The report was written before this, so an unconverged fit still leaves its last point in the
    // folder.
    if (r.converged) return app::kDone;
    std::cerr << "seepline_study: the fit has not converged (" << r.termination
              << "); the report holds its last point. Run calibrate again with a larger "
                 "max_iterations to go on\n";
    return app::kUnconverged;
}

} // namespace study
