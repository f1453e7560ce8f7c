/*
 * Reads the records file. The header decides which of the five known columns exist and where; each
 * following non-blank line becomes one Record, checked cell by cell against the study's outputs.
 * The whole file is refused unless the weights add up to more than zero. Every refusal goes
 * through `fail_at` with the file, the line and, where there is one, the column.
 */
#include "study/calibration/records_file.hpp"

#include "study/csv.hpp"
#include "study/toml_table.hpp"

#include <algorithm>
#include <map>

namespace study {
namespace {

// `sd` tells `read_row` to take each weight as 1/sd instead of reading it.
struct Columns {
    std::map<std::string, std::size_t> at; // name to position
    bool sd = false;                       // sd given, not weight
};

// Unknown and repeated names fail, and time, output and value are required. `c.sd ==
// contains("weight")` catches both a file with neither sd nor weight and one with both.
Columns header(const std::string& path, const std::string& line) {
    Columns c;
    const std::vector<std::string> names = split_csv_line(line);
    for (std::size_t i = 0; i < names.size(); ++i) {
        static const std::vector<std::string> known = {"time", "output", "value", "sd", "weight"};
        if (std::find(known.begin(), known.end(), names[i]) == known.end())
            fail_at(path, 1, "column " + std::to_string(i + 1),
                    "'" + names[i] + "' is not one of time, output, value, sd, weight");
        if (!c.at.emplace(names[i], i).second)
            fail_at(path, 1, "column " + std::to_string(i + 1), "'" + names[i] + "' twice");
    }
    for (const char* need : {"time", "output", "value"})
        if (!c.at.contains(need))
            fail_at(path, 1, "", std::string("the column '") + need + "' is missing");
    c.sd = c.at.contains("sd");
    if (c.sd == c.at.contains("weight"))
        fail_at(path, 1, "", "give exactly one of the columns 'sd' and 'weight'");
    return c;
}

// Holds references only, so a Row must not outlive the cells and columns it was built from.
struct Row {
    const std::string& path;
    int line;
    const std::vector<std::string>& cells;
    const Columns& columns;

    // `at.at` would throw for a name missing from the header. The callers ask only for names that
    // `header` has made sure of, and for sd or weight only on the matching branch.
    const std::string& cell(const std::string& name) const { return cells[columns.at.at(name)]; }
    [[noreturn]] void fail(const std::string& name, const std::string& what) const {
        fail_at(path, line, "column " + std::to_string(columns.at.at(name) + 1) + " (" + name + ")",
                what);
    }
    double number(const std::string& name) const {
        double v = 0.0;
        if (!parse_number(cell(name), v) || !std::isfinite(v))
            fail(name, "'" + cell(name) + "' is not a number");
        return v;
    }
};

// An empty time cell leaves `rec.time` at the Record's default.
Record read_row(const Row& r, const Study& s) {
    Record rec;
    rec.line = r.line;
    if (!r.cell("time").empty()) rec.time = r.number("time");
    rec.output = r.cell("output");
    const auto o = std::find_if(s.outputs.begin(), s.outputs.end(),
                                [&](const Output& out) { return out.name == rec.output; });
    if (o == s.outputs.end())
        r.fail("output", "'" + rec.output + "' is no [outputs.NAME] of the study");
    rec.output_index = static_cast<std::size_t>(o - s.outputs.begin());
    rec.value = r.number("value");
    if (r.columns.sd) {
        const double sd = r.number("sd");
        // Zero and negative values are refused; for example, an sd of 0.5 gives the weight 2.
        if (!(sd > 0.0)) r.fail("sd", "a standard deviation must be above zero");
        rec.weight = 1.0 / sd;
    } else {
        rec.weight = r.number("weight");
        // A weight of zero is accepted; only the total is checked below.
        if (rec.weight < 0.0) r.fail("weight", "a weight cannot be negative");
    }
    return rec;
}

} // namespace

std::vector<Record> read_records(const std::string& path, const Study& s) {
    std::vector<std::string> lines;
    if (!read_lines(path, lines) || lines.empty())
        fail_at(path, 0, "", "cannot be read, or is empty");
    const Columns columns = header(path, lines[0]);
    std::vector<Record> records;
    for (std::size_t i = 1; i < lines.size(); ++i) {
        // Blank lines are skipped, but they still count toward line numbers, because `line` comes
        // from `i`.
        if (lines[i].find_first_not_of(" \t\r") == std::string::npos) continue;
        const std::vector<std::string> cells = split_csv_line(lines[i]);
        const int line = static_cast<int>(i + 1);
        if (cells.size() != columns.at.size())
            fail_at(path, line, "",
                    std::to_string(cells.size()) + " fields, the header has " +
                        std::to_string(columns.at.size()));
        records.push_back(read_row(Row{path, line, cells, columns}, s));
    }
    double weight = 0.0;
    for (const Record& r : records) weight += r.weight;
    // The sum catches both a file without records and one whose weights are all zero.
    if (records.empty() || !(weight > 0.0))
        fail_at(path, 0, "", "no record with a weight above zero");
    return records;
}

} // namespace study
