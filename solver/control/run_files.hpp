#pragma once
// The files of one run, settled before anything is written: the input data
// file, the listing, the file list with its scratch and results files and
// pool sizes, and the status files of the working folder. A run never writes
// over one of its inputs, and never leaves the status files of an earlier
// run behind.
#include "solver/control/run_options.hpp"

#include "common/app/private_folder.hpp"

#include <array>
#include <string>
#include <vector>

namespace seep {

// POSTOUT.TXT, fort.110 and fort.56, in the working folder.
inline constexpr const char* kStatusFiles[3] = {"POSTOUT.TXT", "fort.110", "fort.56"};

struct RunFiles {
    std::string input;                      // unit 5
    std::string listing;                    // unit 8; empty: none (--check)
    std::array<std::string, 3> scratch;     // units 2, 3, 4
    std::string results;                    // unit 10
    std::string balance;                    // the water-balance file; empty: none (--check)
    std::array<long long, 3> pool{0, 0, 0}; // requested POOLR, POOLD, POOLI; 0 where absent
    std::array<long, 3> pool_line{0, 0, 0}; // their lines in the file list; 0 where absent
};

// The outputs an earlier run may have left under this run's names, kept as
// "<name>.previous" until this run has done its job (none for a check).
std::vector<std::string> kept_outputs(const RunFiles& f);

// Removes the status files of an earlier run in the working folder, after
// refusing one that is the input data file or the file list.
void clear_status_files(const RunOptions& o);

// Reads the file list (or names private scratch files), applies the results
// name of the options, and refuses any output that is an input or another
// output. With check_only every output goes to `folder`.
RunFiles settle_files(const RunOptions& o, app::PrivateFolder& folder);

} // namespace seep
