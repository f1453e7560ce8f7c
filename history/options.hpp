#pragma once
// What one run of history_extractor is asked to do. The dialogue or the
// command line fills it; everything after it is the same for both.
#include <string>

namespace history {

struct Options {
    std::string results;   // the results file, as named (folders allowed)
    std::string selection; // the selection file, as named
    std::string dir;       // folder of the CSV files; empty: the current folder
    bool summary = false;  // close with one English line naming the files written
};

} // namespace history
