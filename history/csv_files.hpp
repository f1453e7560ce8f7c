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

// The files the selection asks for, in folder `dir` (empty: the current
// folder), in the order they are written: HTIME.CSV, PTIME.CSV, QTIME.csv,
// VTIME.csv, each only when its list has entries.
std::vector<std::string> history_paths(const Selection& sel, const std::string& dir);

// Writes the files named by history_paths.
void write_histories(const Selection& sel, const Histories& h, const std::string& dir);

} // namespace history
