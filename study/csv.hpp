#pragma once
// The comma-separated tables a study reads and writes: a field is quoted
// when it holds a comma, a quote or a line end; numbers are written in the
// shortest form that reads back to the same value.
#include <string>
#include <vector>

namespace study {

std::vector<std::string> split_csv_line(const std::string& line);
std::string csv_field(const std::string& text);
std::string csv_number(double v); // empty for a missing (NaN) value

// Appends ",text" (piece by piece: g++ 12 warns wrongly about `"," + text`).
inline void append_cell(std::string& row, const std::string& text) {
    row += ',';
    row += text;
}

// "12.5" to 12.5; false for anything that is not a whole number text.
bool parse_number(const std::string& text, double& v);

// The lines of a file, without their line ends; false when it cannot be read.
bool read_lines(const std::string& path, std::vector<std::string>& lines);

// Writes `text` to a fresh file beside `path` and renames it over `path`, so
// a reader never sees half a table and a failed write leaves the old one.
void write_whole_file(const std::string& path, const std::string& text);

} // namespace study
