#pragma once
// A member's observations table (<listing stem>.observations.csv, one row
// per completed step) and the reduction of one of its columns over the run.
#include "study/study.hpp"

#include <cmath>
#include <string>
#include <vector>

namespace study {

struct ObservationsTable {
    std::vector<std::string> columns;      // stage, step, time, then the quantities
    std::vector<std::vector<double>> rows; // NaN for an empty cell
};

// Reads the table (two header lines: names, units); false when it is
// missing or holds no row.
bool read_observations(const std::string& path, ObservationsTable& t);

struct Series {
    std::vector<double> time, value; // the steps that have a value
};

// A column's values at the steps that have one, with their times.
Series column_series(const ObservationsTable& t, std::size_t column);

// The column an output reads: NAME, or NAME.<quantity>.
std::string output_column(const Output& o);

// The output's value over the run, NaN when the table cannot give it (the
// column is missing, or it has no value at the steps asked for); `why` says
// what was missing.
double reduce_output(const Output& o, const ObservationsTable& t, std::string& why);

} // namespace study
