#include "history/csv_files.hpp"

#include "common/records/records.hpp"

namespace history {

namespace {

// The heading starts with a comma, so the time column has an empty heading.
const rec::Layout& heading_layout() {
    static const rec::Layout kHeading = rec::parse_layout("200(',', I8)");
    return kHeading;
}

const rec::Layout& row_layout() {
    static const rec::Layout kRow = rec::parse_layout("E16.7, 200(',', 1PE18.10)");
    return kRow;
}

std::vector<rec::Value> heading_values(const std::vector<int>& heading) {
    return {heading.begin(), heading.end()};
}

std::vector<rec::Value> row_values(double time, const std::vector<double>& row) {
    std::vector<rec::Value> v;
    v.reserve(row.size() + 1);
    v.emplace_back(time);
    for (double x : row) v.emplace_back(x);
    return v;
}

// The velocity file heads each element's two columns with its number.
std::vector<int> twice(const std::vector<int>& list) {
    std::vector<int> out;
    out.reserve(2 * list.size());
    for (int e : list) out.insert(out.end(), {e, e});
    return out;
}

void write_file(int unit, const char* name, const std::vector<int>& heading,
                const std::vector<double>& TIME, const std::vector<std::vector<double>>& rows) {
    rec::OutChannel ch = rec::open_out(unit, name);
    const auto head = heading_values(heading);
    rec::write(ch, heading_layout(), head);
    for (std::size_t k = 0; k < TIME.size(); ++k)
        rec::write(ch, row_layout(), row_values(TIME[k], rows[k]));
    rec::flush(ch);
}

} // namespace

std::string format_history(const std::vector<int>& heading, const std::vector<double>& TIME,
                           const std::vector<std::vector<double>>& rows) {
    std::string out;
    rec::format(out, heading_layout(), heading_values(heading));
    for (std::size_t k = 0; k < TIME.size(); ++k)
        rec::format(out, row_layout(), row_values(TIME[k], rows[k]));
    return out;
}

void write_histories(const Selection& sel, const Histories& h) {
    if (!sel.IH.empty()) write_file(31, "HTIME.CSV", sel.IH, h.TIME, h.H);
    if (!sel.IP.empty()) write_file(32, "PTIME.CSV", sel.IP, h.TIME, h.PH);
    if (!sel.IQ.empty()) write_file(33, "QTIME.csv", sel.IQ, h.TIME, h.Q);
    if (!sel.IV.empty()) write_file(34, "VTIME.csv", twice(sel.IV), h.TIME, h.V);
}

} // namespace history
