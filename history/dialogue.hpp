#pragma once
// The console dialogue: where the results file is, what it holds, and which
// selection file to use. Its prompts and lines are those the engineers know,
// in Shift-JIS; the CSV files go to the current folder.
#include "common/records/records.hpp"
#include "history/options.hpp"

namespace history {

// Asks whether to take the results file from WORK.LST or by name, shows the
// title and the node and element counts of its header, and asks for the
// selection file.
Options ask_options(rec::InFile& console, rec::OutChannel& out);

} // namespace history
