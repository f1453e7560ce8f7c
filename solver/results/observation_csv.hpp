#pragma once
// The observations file beside the listing, <listing stem>.observations.csv:
// the column names, a line of units, then one row per completed step (stage,
// step, time, the observations), flushed as each row is written so that a
// run that stops later keeps what it wrote.
#include "solver/results/observation_values.hpp"

#include <fstream>
#include <string>

namespace seep {

// "DAM.PRN" -> "DAM.observations.csv".
std::string observation_file_name(const std::string& listing);

struct ObservationCsv {
    std::string path; // empty: nothing is written
    std::ofstream out;
    std::vector<std::string> last; // the cells of the last row written
};

// The two header lines (without their last line end); IFLOW = 1 or 3 makes
// a discharge a volume per time around the axis.
std::string observation_header(const obs::Targets& targets, int IFLOW);

struct ObservedStep {
    int stage = 0, step = 0;
    double time = 0.0;
};

// Writes a row (the header lines first). False when the file cannot be written.
bool write_observation_row(ObservationCsv& csv, const obs::Targets& targets, int IFLOW,
                           const ObservedStep& at, const std::vector<Cell>& cells);

} // namespace seep
