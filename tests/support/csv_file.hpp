#pragma once
// A CSV file the programs write (observations, balance, phreatic line) read
// back by column name.
#include <map>
#include <string>
#include <vector>

namespace e2e {

// Cells that are empty read as NaN.
struct Csv {
    std::vector<std::string> names, units;
    std::vector<std::map<std::string, double>> rows;
};

// `with_units`: the line after the header names the units.
Csv read_csv(const std::string& text, bool with_units);

} // namespace e2e
