#pragma once
// The observations of a run: once the input is read it resolves the
// observation file on the mesh and hands the budget groups to the balance
// file; after every completed step it writes a row of the observations file,
// and at every print-out step of a section with elevations the phreatic line.
// It watches the analysis through the RunObserver seam and passes every
// event on to the next watcher (the console report).
#include "solver/control/run_observer.hpp"
#include "solver/observe/observation_file.hpp"
#include "solver/observe/observation_targets.hpp"
#include "solver/results/balance_file.hpp"
#include "solver/results/observation_csv.hpp"
#include "solver/results/phreatic_csv.hpp"

#include <optional>
#include <string>
#include <vector>

namespace seep {

// The observation file of a run: --observe FILE, or <INPUT stem>.observe.toml
// beside INPUT when there is one; empty when neither.
std::string observation_file_for(const std::string& input, const std::string& given);

class ObservationRun : public RunObserver {
  public:
    // `file` may be empty (no observations: only the phreatic line); the
    // outputs go beside `listing` (none when it is empty).
    ObservationRun(obs::ObservationFile file, const std::string& listing, BalanceFile& balance,
                   RunObserver* next);
    void input_read(const Model& m) override;
    void attempt_ended(const RunState& rs, bool converged) override;
    void step_ended(const RunState& rs, const Controls& c) override;
    // Files written so far, and "NAME = value" of the last row.
    std::vector<std::string> files() const;
    std::vector<std::string> last_values() const;

  private:
    obs::ObservationFile file_;
    BalanceFile& balance_;
    RunObserver* next_;
    const Model* model_ = nullptr;
    obs::Targets targets_;
    ObservationCsv csv_;
    PhreaticCsv phreatic_;
    int stage_ = 0, last_step_ = -1;
};

// --check: the observation file resolved on the mesh that was read.
void check_observations(const obs::ObservationFile& file, const Model& m);

} // namespace seep
