#pragma once
// Support for end-to-end tests: a scratch folder per test, running a built
// program there with typed answers on standard input, and building input data
// files in their fixed columns.
#include "common/results/results_file.hpp"

#include <string>
#include <vector>

namespace e2e {

struct ProgramRun {
    int status = 0;  // exit status of the program
    std::string out; // standard output
    std::string err; // standard error
};

// A fresh folder under the system's temporary folder.
std::string make_dir(const std::string& tag);
void write_file(const std::string& path, const std::string& text);
std::string read_file(const std::string& path);
bool file_exists(const std::string& path);

// Runs `exe` in `dir` with `answers` on standard input.
ProgramRun run_in(const std::string& dir, const std::string& exe, const std::string& answers);

// The usual WORK.LST: three scratch names and the results name.
std::string work_list(const std::string& results = "RESULT.BIN");

// Fixed-column fields.
std::string I(long long v, int w);
std::string F(double v, int w);
std::string A(const std::string& s, int w); // left-justified, blank padded

// A rectangular grid of quadrilaterals, nodes numbered up each column so
// that the band stays narrow: node (i, j) = i * ny + j + 1 for column i of
// nx and row j of ny.
struct Grid {
    int nx = 2, ny = 2;
    std::vector<double> x, y; // column and row coordinates
    int node(int i, int j) const { return i * ny + j + 1; }
    int nodes() const { return nx * ny; }
    int elements() const { return (nx - 1) * (ny - 1); }
};

// Element records (5I10, I5, F10.0), one per element, material 1.
std::string element_records(const Grid& g);

// Reads every step triple of a results file.
std::vector<results::Step> read_steps(const std::string& path, results::Header& h);

} // namespace e2e
