#pragma once
// The exit statuses shared by seepage_solver, result_converter,
// history_extractor and the programs that run them (seepline_study reads its
// members' statuses). A status other than kDone always means the job was not
// (wholly) done; the README's table shows the same numbers and words, and a
// test holds the two together.
namespace app {

enum ExitStatus : int {
    kDone = 0,              // the job was done
    kNoStorage = 1,         // storage refused or memory exhausted
    kBadInput = 2,          // bad input, usage error, file clash
    kUnconverged = 3,       // the run reached its end with an unconverged last step
    kStalled = 4,           // the analysis could not advance and was stopped
    kInternalError = 5,     // an unexpected failure inside the program
    kSteadyUnconverged = 6, // a steady step did not converge within ITMAX0
    kSingular = 7,          // the system of equations could not be solved
    kInterrupted = 130,     // stopped by Ctrl-C (SIGINT) after a whole step, 128 + 2
    kTerminated = 143,      // stopped by SIGTERM after a whole step, 128 + 15
};

// A few words for each status of a program of the suite, for tables that
// count failures by status (seepline_study's summary).
struct StatusMeaning {
    int status;
    const char* words;
};

inline constexpr StatusMeaning kStatusMeanings[] = {
    {kDone, "done"},
    {kNoStorage, "storage or memory exhausted"},
    {kBadInput, "bad input"},
    {kUnconverged, "last step unconverged"},
    {kStalled, "analysis stalled"},
    {kInternalError, "internal error"},
    {kSteadyUnconverged, "steady step unconverged"},
    {kSingular, "singular system"},
    {kInterrupted, "interrupted"},
    {kTerminated, "terminated"},
};

// The words of a status of the table, or nullptr for another status (a stop
// code's low byte, a signal).
inline const char* status_words(int status) {
    for (const StatusMeaning& m : kStatusMeanings)
        if (m.status == status) return m.words;
    return nullptr;
}

} // namespace app
