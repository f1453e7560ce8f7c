#pragma once
// The command line's console report: a short header, one line per print-out
// step (or one live progress line on a terminal), and a closing summary with
// the files written. It watches the analysis through the RunObserver seam and
// prints nothing in the dialogue or with --quiet.
#include "solver/control/run_observer.hpp"
#include "solver/control/run_options.hpp"
#include "solver/control/time_left.hpp"

#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

namespace seep {

struct RunTally {
    int steps = 0, iterations = 0, restarts = 0, unconverged = 0;
};

class ConsoleReport : public RunObserver {
  public:
    ConsoleReport(Report mode, std::FILE* out);
    bool silent() const { return mode_ == Report::None; }
    void header(const RunOptions& o, const Controls& c);
    // The analysis begins: the pace of its steps is measured from here.
    void analysis_started();
    void attempt_ended(const RunState& rs, bool converged) override;
    void step_ended(const RunState& rs, const Controls& c) override;
    // Steps, iterations, CPU time, the water balance (a line, or empty), the
    // files with their sizes, the final status.
    void summary(const std::vector<std::string>& files, double cpu, const std::string& balance,
                 const std::string& status);
    // Lines that end the summary (the observations at the last step).
    void closing_lines(std::vector<std::string> lines) { closing_ = std::move(lines); }
    // Ends a live progress line so that a message can follow on its own line.
    void close_line();
    const RunTally& tally() const { return tally_; }

  private:
    void step_line(const RunState& rs);
    void progress_line(const RunState& rs, const Controls& c);
    double elapsed() const;
    double since(std::chrono::steady_clock::time_point t) const;

    Report mode_;
    std::FILE* out_;
    std::chrono::steady_clock::time_point start_, analysis_start_;
    RunTally tally_;
    StepPace pace_;
    std::vector<std::string> closing_;
    bool table_started_ = false;
    bool live_line_ = false;
    static constexpr double kSecondsBetweenLines = 0.1;
    double last_line_ = 0.0;
    int stage_ = 0, last_step_ = -1;
};

} // namespace seep
