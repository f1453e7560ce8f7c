/*
 * Carries out the helpers the end-to-end tests build on: scratch folders, whole-file reads and
 * writes, runs with typed answers, and the fixed-column fields of input records. I, F and A pad
 * each value to its column width. element_records uses them to lay out a Grid's elements, and
 * read_steps reads a results file through the results reader.
 */
#include "tests/support/e2e_support.hpp"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <sys/wait.h>

namespace e2e {

std::string make_dir(const std::string& tag) {
    namespace fs = std::filesystem;
    // mkdtemp replaces XXXXXX with a unique suffix and creates the folder; on failure an empty
    // string is returned.
    std::string templ = (fs::temp_directory_path() / ("seepline_" + tag + "_XXXXXX")).string();
    std::vector<char> buf(templ.begin(), templ.end());
    buf.push_back('\0');
    if (!mkdtemp(buf.data())) return {};
    return std::string(buf.data());
}

void write_file(const std::string& path, const std::string& text) {
    std::ofstream f(path, std::ios::binary);
    f << text;
}

std::string read_file(const std::string& path) {
    std::ifstream f(path, std::ios::binary);
    std::stringstream s;
    s << f.rdbuf();
    return s.str();
}

bool file_exists(const std::string& path) {
    return std::filesystem::exists(path);
}

// Unlike run_args, the answers and both output files are written inside dir itself.
ProgramRun run_in(const std::string& dir, const std::string& exe, const std::string& answers) {
    write_file(dir + "/answers.txt", answers);
    const std::string cmd =
        "cd '" + dir + "' && '" + exe + "' < answers.txt > stdout.txt 2> stderr.txt";
    const int rc = std::system(cmd.c_str());
    ProgramRun r;
    r.status = WIFEXITED(rc) ? WEXITSTATUS(rc) : -1;
    r.out = read_file(dir + "/stdout.txt");
    r.err = read_file(dir + "/stderr.txt");
    return r;
}

std::string work_list(const std::string& results) {
    return "SCRATCH1.TMP\nSCRATCH2.TMP\nSCRATCH3.TMP\n" + results + "\n";
}

// Right-aligns v in w columns. A number wider than w is not cut: I(123456, 5) gives "123456".
std::string I(long long v, int w) {
    std::string s = std::to_string(v);
    return std::string(s.size() < static_cast<size_t>(w) ? w - s.size() : 0, ' ') + s;
}

std::string F(double v, int w) {
    char buf[400];
    // It tries w - 3 significant digits first. F(1, 10) gives "1", then "1." and "        1.";
    // F(0.0025, 10) gives "    0.0025".
    std::snprintf(buf, sizeof buf, "%.*g", w - 3, v);
    std::string s = buf;
    if (s.find('.') == std::string::npos && s.find('e') == std::string::npos) s += ".";
    // A result still too wide switches to exponent form with w - 7 decimals, which gives, for
    // example, "1.234E+11" for 10 columns.
    if (s.size() > static_cast<size_t>(w)) {
        std::snprintf(buf, sizeof buf, "%.*E", w - 7, v);
        s = buf;
    }
    return std::string(s.size() < static_cast<size_t>(w) ? w - s.size() : 0, ' ') + s;
}

// The string is cut or padded to exactly w columns.
std::string A(const std::string& s, int w) {
    std::string t = s.substr(0, w);
    t.resize(w, ' ');
    return t;
}

std::string element_records(const Grid& g) {
    std::string out;
    int e = 0;
    for (int i = 0; i + 1 < g.nx; ++i)
        for (int j = 0; j + 1 < g.ny; ++j) {
            ++e;
            // Each element lists its corners (i, j), (i+1, j), (i+1, j+1), (i, j+1), in order
            // around the quadrilateral. Elements are numbered up each column, as the nodes are.
            out += I(e, 10) + I(g.node(i, j), 10) + I(g.node(i + 1, j), 10) +
                   I(g.node(i + 1, j + 1), 10) + I(g.node(i, j + 1), 10) + I(1, 5) + F(0, 10) +
                   "\n";
        }
    return out;
}

// h is filled from the header, and steps are read until read_step reports no more.
std::vector<results::Step> read_steps(const std::string& path, results::Header& h) {
    results::Reader r = results::open(path);
    h = results::read_header(r);
    std::vector<results::Step> steps;
    results::Step s;
    while (results::read_step(r, s)) steps.push_back(s);
    return steps;
}

} // namespace e2e
