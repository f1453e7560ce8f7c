/*
 * Writes the observation CSV: a line of names, a line of units, then one row per observed step.
 * Both header lines take their columns from observation_columns, so each row's cells must come in
 * that order. write_observation_row keeps the formatted cells in csv.last even when no file is
 * written.
 */
#include "solver/results/observation_csv.hpp"

#include "common/vocabulary/output_files.hpp"

#include <cstdio>
#include <filesystem>

namespace seep {

namespace {

std::string unit_text(Unit unit, const obs::Targets& t, int IFLOW) {
    const std::string& L = t.length_unit;
    if (unit == Unit::Length) return L;
    // A rate needs both a length unit and a time unit. Any other unit, or a missing one, leaves
    // the units cell empty.
    if (unit != Unit::Rate || L.empty() || t.time_unit.empty()) return {};
    // With length unit "m" and time unit "d", IFLOW 1 or 3 gives "m3/d"; any other IFLOW gives
    // "m2/d".
    const bool around_axis = IFLOW == 1 || IFLOW == 3;
    std::string text = L;
    text += around_axis ? "3/" : "2/";
    text += t.time_unit;
    return text;
}

} // namespace

std::string observation_file_name(const std::string& listing) {
    return std::filesystem::path(listing)
        .replace_extension(vocabulary::output_files::observations)
        .string();
}

std::string observation_header(const obs::Targets& targets, int IFLOW) {
    // The units line starts with empty cells for stage and step, then the time unit.
    std::string names = "stage,step,time", units = ",,";
    units += targets.time_unit;
    for (const ColumnName& c : observation_columns(targets)) {
        names += ',';
        names += c.name;
        units += ',';
        units += unit_text(c.unit, targets, IFLOW);
    }
    names += '\n';
    names += units;
    return names;
}

bool write_observation_row(ObservationCsv& csv, const obs::Targets& targets, int IFLOW,
                           const ObservedStep& at, const std::vector<Cell>& cells) {
    // last is refilled before the path test, so it holds this row's cells even without a file.
    csv.last.clear();
    for (const Cell& c : cells) csv.last.push_back(cell_text(c));
    if (csv.path.empty()) return true;
    // The first row creates the file, truncating any earlier one, and writes the two header lines.
    if (!csv.out.is_open()) {
        csv.out.open(csv.path, std::ios::binary | std::ios::trunc);
        if (!csv.out) return false;
        csv.out << observation_header(targets, IFLOW) << '\n';
    }
    char time[40];
    std::snprintf(time, sizeof time, "%.12e", at.time);
    csv.out << at.stage << ',' << at.step << ',' << time;
    for (const std::string& c : csv.last) csv.out << ',' << c;
    csv.out << '\n';
    csv.out.flush();
    return static_cast<bool>(csv.out);
}

} // namespace seep
