/*
 * Turns a member's observations CSV into rows of doubles and reduces one output's column to a
 * single number. read_observations skips the units line. column_series pairs a column with the
 * time in column 2 and drops steps where either is NaN. reduce_output finds the column by its
 * output_column name and applies the output's reduction, giving NaN and a reason when nothing
 * results.
 */
#include "study/observations_table.hpp"

#include "study/csv.hpp"

#include <algorithm>
#include <limits>

namespace study {
namespace {

constexpr double kMissing = std::numeric_limits<double>::quiet_NaN();

// Linear between the steps on either side of `time`; the tolerance lets a
// print-out time match its step exactly.
double at_time(const Series& s, double time) {
    // The tolerance is relative, with a floor of 1: time 1000 gives 1e-6, and time 0.5 gives 1e-9.
    const double tol = 1e-9 * std::max(1.0, std::abs(time));
    for (std::size_t i = 0; i < s.time.size(); ++i) {
        if (std::abs(s.time[i] - time) <= tol) return s.value[i];
        // Assumes ascending times. With steps (10, 2) and (20, 4), time 15 gives w = 0.5 and a
        // value of 3. A time before the first step or after the last one gives NaN.
        if (i > 0 && s.time[i - 1] < time && time < s.time[i]) {
            const double w = (time - s.time[i - 1]) / (s.time[i] - s.time[i - 1]);
            return s.value[i - 1] + w * (s.value[i] - s.value[i - 1]);
        }
    }
    return kMissing;
}

// The first time the value reaches `fraction` of its final value (in size),
// linear between steps.
double time_to_fraction(const Series& s, double fraction) {
    // The caller guarantees a non-empty series. With values 0, 5, 10 at times 0, 1, 2 and fraction
    // 0.75, the target is 7.5; i = 2 reaches it, so the result is 1 + (7.5 - 5) / (10 - 5) * 1 =
    // 1.5. A zero final value returns time[0].
    const double target = fraction * std::abs(s.value.back());
    for (std::size_t i = 0; i < s.value.size(); ++i) {
        if (std::abs(s.value[i]) < target) continue;
        if (i == 0) return s.time[0];
        const double a = std::abs(s.value[i - 1]), b = std::abs(s.value[i]);
        return s.time[i - 1] + (target - a) / (b - a) * (s.time[i] - s.time[i - 1]);
    }
    return kMissing;
}

} // namespace

Series column_series(const ObservationsTable& t, std::size_t column) {
    Series s;
    for (const std::vector<double>& row : t.rows)
        if (column < row.size() && !std::isnan(row[column]) && !std::isnan(row[2])) {
            s.time.push_back(row[2]);
            s.value.push_back(row[column]);
        }
    return s;
}

bool read_observations(const std::string& path, ObservationsTable& t) {
    std::vector<std::string> lines;
    // At least three lines are needed: the names, the units and one data line.
    if (!read_lines(path, lines) || lines.size() < 3) return false;
    t.columns = split_csv_line(lines[0]);
    t.rows.clear();
    for (std::size_t i = 2; i < lines.size(); ++i) {
        if (lines[i].empty()) continue;
        std::vector<double> row;
        for (const std::string& cell : split_csv_line(lines[i])) {
            double v = kMissing;
            // An unparseable cell becomes NaN but keeps its place, so the row stays aligned with
            // the column names.
            if (!parse_number(cell, v)) v = kMissing;
            row.push_back(v);
        }
        if (row.size() < 3) continue;
        t.rows.push_back(row);
    }
    return !t.rows.empty();
}

std::string output_column(const Output& o) {
    return o.quantity.empty() ? o.name : o.name + "." + o.quantity;
}

double reduce_output(const Output& o, const ObservationsTable& t, std::string& why) {
    const std::string name = output_column(o);
    const auto c = std::find(t.columns.begin(), t.columns.end(), name);
    if (c == t.columns.end()) {
        why = "no column " + name + " in the observations";
        return kMissing;
    }
    const Series s = column_series(t, static_cast<std::size_t>(c - t.columns.begin()));
    double v = kMissing;
    if (!s.value.empty()) {
        switch (o.reduction) {
        case Reduction::Last:
            v = s.value.back();
            break;
        case Reduction::Max:
            v = *std::max_element(s.value.begin(), s.value.end());
            break;
        case Reduction::Min:
            v = *std::min_element(s.value.begin(), s.value.end());
            break;
        case Reduction::AtTime:
            v = at_time(s, o.time);
            break;
        case Reduction::Fraction:
            v = time_to_fraction(s, o.fraction);
            break;
        }
    }
    // Max and Min never give NaN here, because column_series has already dropped NaN values.
    if (std::isnan(v)) why = "no value of " + name + " at the steps asked for";
    return v;
}

} // namespace study
