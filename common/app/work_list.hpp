#pragma once
// WORK.LST, the file list the three programs share: three scratch-file names,
// the results-file name, seven free lines, then up to three pool sizes.
// Names are taken whole, with folders, whatever their length.
#include <array>
#include <string>

namespace app {

struct WorkList {
    std::string path;                       // the list itself, as named
    std::array<std::string, 3> scratch;     // lines 1-3
    std::string results;                    // line 4
    std::array<long long, 3> pool{0, 0, 0}; // lines 12-14, 0 where absent
    std::array<long, 3> pool_line{0, 0, 0}; // the line each was read from; 0 where absent
};

// Reads the list; a missing file or a missing or blank line 1-4 is refused
// with an error naming the file and the line.
WorkList read_work_list(const std::string& path);

// Blanks and a carriage return around a typed or listed name are dropped.
std::string trim_name(std::string_view text);

} // namespace app
