#pragma once
// The exit statuses shared by seepage_solver, result_converter and
// history_extractor. A status other than kDone always means the job was not
// (wholly) done; the README shows the same table.
namespace app {

enum ExitStatus : int {
    kDone = 0,          // the job was done
    kNoStorage = 1,     // storage refused or memory exhausted
    kBadInput = 2,      // bad input, usage error, file clash, singular system
    kUnconverged = 3,   // the run reached its end with an unconverged last step
    kStalled = 4,       // the analysis could not advance and was stopped
    kInternalError = 5, // an unexpected failure inside the program
    kInterrupted = 130, // stopped by Ctrl-C (SIGINT) after a whole step, 128 + 2
    kTerminated = 143,  // stopped by SIGTERM after a whole step, 128 + 15
};

} // namespace app
