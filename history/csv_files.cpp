#include "history/csv_files.hpp"

#include "common/records/records.hpp"

#include <filesystem>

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

// One history file: its unit, its name (spelled exactly so, the case of the
// extension included), the list that heads its columns and the rows it takes.
struct HistoryFile {
    int unit;
    const char* name;
    std::vector<int> Selection::*list;
    std::vector<std::vector<double>> Histories::*rows;
    bool pairs; // two columns per list entry
};

constexpr HistoryFile kFiles[] = {
    {31, "HTIME.CSV", &Selection::IH, &Histories::H, false},
    {32, "PTIME.CSV", &Selection::IP, &Histories::PH, false},
    {33, "QTIME.csv", &Selection::IQ, &Histories::Q, false},
    {34, "VTIME.csv", &Selection::IV, &Histories::V, true},
};

std::string in_dir(const std::string& dir, const char* name) {
    return dir.empty() ? std::string(name) : (std::filesystem::path(dir) / name).string();
}

void write_file(const HistoryFile& file, const std::string& path, const Selection& sel,
                const Histories& h) {
    const std::vector<int>& list = sel.*file.list;
    rec::OutChannel ch = rec::open_out(file.unit, path);
    const auto head = heading_values(file.pairs ? twice(list) : list);
    rec::write(ch, heading_layout(), head);
    const auto& rows = h.*file.rows;
    for (std::size_t k = 0; k < h.TIME.size(); ++k)
        rec::write(ch, row_layout(), row_values(h.TIME[k], rows[k]));
    rec::close(ch);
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

std::vector<std::string> history_paths(const Selection& sel, const std::string& dir) {
    std::vector<std::string> paths;
    for (const HistoryFile& f : kFiles)
        if (!(sel.*f.list).empty()) paths.push_back(in_dir(dir, f.name));
    return paths;
}

void write_histories(const Selection& sel, const Histories& h, const std::string& dir) {
    for (const HistoryFile& f : kFiles)
        if (!(sel.*f.list).empty()) write_file(f, in_dir(dir, f.name), sel, h);
}

} // namespace history
