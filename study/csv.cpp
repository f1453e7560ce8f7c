/*
 * Reads and writes CSV fields and numbers. Fields are quoted only when needed, numbers use the
 * shortest text that reads back to the same double, and whole files are replaced by writing a
 * sibling file and renaming it.
 */
#include "study/csv.hpp"

#include "common/app/failure.hpp"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <fstream>

namespace study {

// A quote toggles quoting, and a doubled quote inside a quoted field gives one quote. A "\r"
// outside quotes is dropped, and an empty line gives one empty field. For example, a,"b,""c"""
// splits into a and b,"c.
std::vector<std::string> split_csv_line(const std::string& line) {
    std::vector<std::string> fields(1);
    bool quoted = false;
    for (std::size_t i = 0; i < line.size(); ++i) {
        const char c = line[i];
        if (quoted && c == '"' && i + 1 < line.size() && line[i + 1] == '"') {
            fields.back() += '"';
            ++i;
        } else if (c == '"') {
            quoted = !quoted;
        } else if (c == ',' && !quoted) {
            fields.emplace_back();
        } else if (c != '\r' || quoted) {
            fields.back() += c;
        }
    }
    return fields;
}

std::string csv_field(const std::string& text) {
    if (text.find_first_of(",\"\n\r") == std::string::npos) return text;
    std::string out = "\"";
    for (char c : text) out += c == '"' ? std::string("\"\"") : std::string(1, c);
    return out + "\"";
}

// `to_chars` without a format gives the shortest text that reads back to the same double.
std::string csv_number(double v) {
    if (std::isnan(v)) return "";
    char buf[64];
    const auto r = std::to_chars(buf, buf + sizeof buf, v);
    return std::string(buf, r.ptr);
}

// Only spaces are trimmed, not tabs. A leading '+' is skipped because `from_chars` rejects it. The
// whole text must be consumed, and an overflow such as 1e400 fails the `ec` check.
bool parse_number(const std::string& text, double& v) {
    std::size_t b = text.find_first_not_of(' '), e = text.find_last_not_of(' ');
    if (b == std::string::npos) return false;
    const char* first = text.data() + b;
    const char* last = text.data() + e + 1;
    if (*first == '+') ++first;
    const auto r = std::from_chars(first, last, v);
    return r.ec == std::errc() && r.ptr == last && std::isfinite(v);
}

// Opening in binary keeps each "\r", which is then stripped, so files with "\r\n" line ends give
// the same lines as files with "\n".
bool read_lines(const std::string& path, std::vector<std::string>& lines) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    lines.clear();
    for (std::string line; std::getline(in, line);) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        lines.push_back(line);
    }
    return true;
}

// The stream is flushed and checked before the rename, so a failed write throws and leaves `path`
// as it was.
void write_whole_file(const std::string& path, const std::string& text) {
    const std::string fresh = path + ".new";
    {
        std::ofstream out(fresh, std::ios::binary | std::ios::trunc);
        out << text;
        out.flush();
        if (!out) throw app::Failure(app::kBadInput, "cannot write '" + fresh + "'");
    }
    if (std::rename(fresh.c_str(), path.c_str()) != 0)
        throw app::Failure(app::kBadInput, "cannot rename '" + fresh + "' to '" + path + "'");
}

} // namespace study
