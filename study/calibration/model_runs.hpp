#pragma once
// The model runs of a calibration. Each call of `evaluate` is one batch: the
// parameter sets not met before become the members of a study folder
// DIR/runs/NNNN (members.csv, members/MMMM/), run together by the study
// machinery, here `jobs` at once or as one Slurm job array. A member that
// fails is run once more before it counts as failed.
//
// Batches are numbered in the order they are asked for, and the fit asks for
// the same batches in the same order when it is started again (its inputs
// are the same and the answers are read back from the same folders), so a
// batch that finished is read back instead of run: an interrupted
// calibration continues where it stopped.
#include "study/calibration/calibration.hpp"
#include "study/sampling.hpp"
#include "study/study_folder.hpp"

#include <map>
#include <string>
#include <vector>

namespace study {

struct RunOptions {
    int jobs = 1;
    bool slurm = false;
    long long max_running = 0;
    std::vector<std::string> sbatch_args;
};

// The simulated value of each record for one parameter set.
struct Evaluation {
    bool ok = false;
    std::vector<double> simulated;
    std::string message; // why not ok
};

struct RunCounts {
    long long batches = 0;
    long long members = 0; // member runs made by this process (retries included)
    long long reused = 0;  // members read back from an earlier, interrupted run
};

class ModelRuns {
  public:
    ModelRuns(const Calibration& c, const std::string& dir, const RunOptions& options);

    // The values a member is given for `values` (every parameter of the
    // study): what its template's markers can hold.
    std::vector<double> as_written(const std::vector<double>& values) const;

    // One Evaluation per point, in order; the points met before are not run again.
    std::vector<Evaluation> evaluate(const std::vector<std::vector<double>>& points);

    const RunCounts& counts() const { return counts_; }
    std::string runs_dir() const { return dir_ + "/runs"; }

  private:
    void run_batch(const StudyFolder& f, const std::vector<std::vector<double>>& rows);
    void run_unfinished(const StudyFolder& f, const MemberTable& t);
    Evaluation read_member(const std::string& member_dir) const;

    const Calibration& c_;
    std::string dir_;
    RunOptions options_;
    std::vector<int> widths_; // narrowest marker of each parameter (0: written exactly)
    std::map<std::vector<double>, Evaluation> known_;
    int next_batch_ = 1;
    RunCounts counts_;
};

// The simulated value of each record from a member's observations table:
// linear in time between the steps around the record's time. `problem`
// names the first record the table cannot answer (a time outside the run's
// times, a steady-state record of a run with several steps).
struct RecordValues {
    std::vector<double> values;
    const Record* problem = nullptr;
    std::string why;
};
RecordValues record_values(const Calibration& c, const std::string& observations_csv);

} // namespace study
