#pragma once
// The four history files. Each is written only when its list is not empty,
// so a file left from an earlier run survives an empty list.
#include "history/histories.hpp"

#include <string>
#include <vector>

namespace history {

// The text of one history file: a heading line of column numbers, then one
// row per kept step (time, then the values), 200 numbers to a line.
std::string format_history(const std::vector<int>& heading, const std::vector<double>& TIME,
                           const std::vector<std::vector<double>>& rows);

// Writes HTIME.CSV, PTIME.CSV, QTIME.csv and VTIME.csv in the working
// directory, each only when its list has entries.
void write_histories(const Selection& sel, const Histories& h);

} // namespace history
