#pragma once
// A solver run of a built input in its own scratch folder, with what it
// wrote, and the uniform grids most end-to-end models are made of.
#include "tests/support/input_builder.hpp"

#include <string>
#include <vector>

namespace e2e {

struct Solved {
    ProgramRun run;
    results::Header header;
    std::vector<results::Step> steps; // every step triple of the results file
    std::string dir;
    std::string file(const std::string& name) const { return read_file(dir + "/" + name); }
    std::string listing() const { return file("OUT.PRN"); }
    std::string status() const { return file("fort.110"); }
};

// Writes `in` as IN.DAT with the usual WORK.LST into a fresh folder and runs
// the solver `exe` there, answering OUT.PRN for the listing.
Solved solve_with(const std::string& exe, const Input& in, const std::string& tag);

// nx columns evenly over [x0, x0 + L] and ny rows evenly over [0, H].
Grid uniform_grid(int nx, double L, int ny, double H, double x0 = 0.0);

} // namespace e2e
