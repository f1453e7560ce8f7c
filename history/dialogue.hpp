#pragma once
// The console dialogue: where the results file is, what it holds, and which
// selection file to use.
#include "common/records/records.hpp"
#include "common/results/results_file.hpp"

#include <string>

namespace history {

// Asks whether to take the results file from WORK.LST or by name; returns the name.
std::string ask_results_name(rec::InFile& console, rec::OutChannel& out);

// Shows the title and the node and element counts of the results header.
void show_model(rec::OutChannel& out, const results::Header& h);

// Asks for the name of the selection file.
std::string ask_selection_name(rec::InFile& console, rec::OutChannel& out);

} // namespace history
