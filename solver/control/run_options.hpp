#pragma once
// What one seepage_solver run is asked to do. The dialogue and the command
// line each fill this struct; everything after it is the same run.
#include <array>
#include <optional>
#include <string>

namespace seep {

// The command line's own console report (the dialogue has none).
enum class Report {
    None,     // --quiet, and the dialogue
    Lines,    // a header, one line per print-out step, a closing summary
    Progress, // one live line on a terminal instead of the step lines
};

struct RunOptions {
    std::string input;               // input data file (unit 5)
    std::string listing;             // output list file (unit 8)
    std::string work_list;           // the file list; empty: private scratch files
    std::string results;             // replaces the list's results file when not empty
    std::string observe;             // --observe FILE; empty: <INPUT stem>.observe.toml if any
    bool check_only = false;         // read and check the input, write nothing
    bool dialogue_console = true;    // the dialogue's console lines (banner, unit 20)
    Report report = Report::None;    // the command line's console report
    std::optional<int> solver;       // NSOLV chosen on the command line
    std::optional<int> storage_form; // chosen on the command line: 0 capacity, 1 conservative
    std::optional<std::array<long long, 3>> pools; // --pools POOLR,POOLD,POOLI, over the list's
    std::optional<int> picard_depth; // --picard: 0 plain, else Anderson over that many passes
    std::optional<int> threads;      // --threads; default: the cores the process may use
};

} // namespace seep
