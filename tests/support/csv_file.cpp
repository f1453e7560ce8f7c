/*
 * Turns a CSV text into a header of names, an optional line of units, and one name-to-number map
 * per later line. A cell that is empty or missing reads as NaN.
 */
#include "tests/support/csv_file.hpp"

#include <cmath>
#include <sstream>

namespace e2e {
namespace {

// getline drops a trailing empty cell, so a line ending in ',' gets "" appended; "a,b," gives
// three cells. An empty line gives none.
std::vector<std::string> cells(const std::string& line) {
    std::vector<std::string> out;
    std::stringstream in(line);
    std::string cell;
    while (std::getline(in, cell, ',')) out.push_back(cell);
    if (!line.empty() && line.back() == ',') out.push_back("");
    return out;
}

} // namespace

Csv read_csv(const std::string& text, bool with_units) {
    Csv csv;
    std::istringstream in(text);
    std::string line;
    std::getline(in, line);
    csv.names = cells(line);
    if (with_units) {
        std::getline(in, line);
        csv.units = cells(line);
    }
    while (std::getline(in, line)) {
        const std::vector<std::string> c = cells(line);
        std::map<std::string, double> row;
        for (std::size_t k = 0; k < csv.names.size(); ++k)
            row[csv.names[k]] = k < c.size() && !c[k].empty() ? std::stod(c[k]) : NAN;
        csv.rows.push_back(row);
    }
    return csv;
}

} // namespace e2e
