#pragma once
// Loads the tab-separated reference cases: layout, value or field text, and
// the expected text or value. Lines starting with '#' are comments.
#include <fstream>
#include <stdexcept>
#include <string>
#include <vector>

namespace rec_test {

struct Row {
    int line = 0;
    std::string layout;
    std::string a; // value (write) or field text (read)
    std::string b; // expected text (write) or value read (read)
};

inline std::string between_bars(const std::string& s) {
    if (s.size() < 2 || s.front() != '|' || s.back() != '|')
        throw std::runtime_error("vector text not between bars: " + s);
    return s.substr(1, s.size() - 2);
}

inline std::vector<Row> load_rows(const std::string& file) {
    std::ifstream in(std::string(SEEPLINE_SOURCE_DIR) + "/tests/data/" + file);
    if (!in) throw std::runtime_error("missing test data " + file);
    std::vector<Row> rows;
    std::string line;
    int n = 0;
    while (std::getline(in, line)) {
        ++n;
        if (line.empty() || line[0] == '#') continue;
        const auto t1 = line.find('\t');
        const auto t2 = line.find('\t', t1 + 1);
        rows.push_back(
            {n, line.substr(0, t1), line.substr(t1 + 1, t2 - t1 - 1), line.substr(t2 + 1)});
    }
    return rows;
}

} // namespace rec_test
