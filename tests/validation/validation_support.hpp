#pragma once
// Shared pieces of the validation runs: one solver run in a scratch folder
// with everything it wrote kept in memory, simple meshes, and the few
// listing figures the checks need.
#include "tests/support/input_builder.hpp"

#include <functional>
#include <string>
#include <vector>

namespace validation {

using e2e::Grid;
using e2e::Input;

inline constexpr double kPi = 3.141592653589793;

struct Solved {
    e2e::ProgramRun run;
    results::Header header;
    std::vector<results::Step> steps;
    std::string listing; // the output list file
    std::string status;  // fort.110
};

// Runs the solver on `in` in a fresh folder, reads back what it wrote and
// removes the folder.
Solved solve(const Input& in, const std::string& tag);

// True when the run ended normally: exit status 0 and the NOMARL status line.
bool ended_normally(const Solved& s);

// A grid with the given column and row coordinates.
Grid grid(const std::vector<double>& x, const std::vector<double>& y);
// n equal intervals over [a, b].
std::vector<double> even(double a, double b, int n);
// n intervals over [a, b] growing by `ratio` from a.
std::vector<double> graded(double a, double b, int n, double ratio);

// Every " CUMULATIVE INFLOW INTO SYSTEM IS =" value of the listing, in order.
std::vector<double> cumulative_inflows(const std::string& listing);

// The step of `s` printed at `time` (nullptr when none was).
const results::Step* step_at(const Solved& s, double time);

// Sum of Q over the nodes of column i.
double column_discharge(const Grid& g, const results::Step& st, int i);

// Prints one measured figure so that a run of the validation set documents
// how close each case comes.
void report(const std::string& what, int nsolv, double value);

// A bundled example run in a scratch folder: whether it ended with status
// 0, what it said, its results and its listing.
struct ExampleRun {
    bool ok = false;
    std::string why;
    results::Header header;
    std::vector<results::Step> steps;
    std::string listing;
};

// The lines of a text, without their line ends.
std::vector<std::string> lines_of(const std::string& text);

// Runs examples/<name> as its answers.txt does, in a folder named after
// `tag`, after `edit` has changed the lines of its input data file.
ExampleRun run_example(const std::string& name, const std::string& tag,
                       const std::function<void(std::vector<std::string>&)>& edit);

// Every solver: band elimination, diagonally preconditioned conjugate
// gradients, sparse Cholesky and multigrid-preconditioned conjugate gradients.
inline const std::vector<int> kSolvers{0, 1, 2, 3};

// Conjugate gradients are converged far below the discretisation error so
// that both solvers must agree with the closed forms to the same tolerance.
inline constexpr double kPcgTol = 1e-12;

// Soil characteristic tables written as input pairs.
struct Soil {
    std::vector<double> kr; // (moisture content, relative conductivity)
    std::vector<double> ph; // (moisture content, suction)
    double porosity = 0.4;
    // Moisture content at pressure head h, by the same piecewise-linear
    // lookup the solver uses (saturated at h >= 0).
    double theta(double h) const;
    // Specific moisture capacity at moisture content t: the slopes of the
    // retention table placed at the mid-points of its segments and
    // interpolated linearly in moisture content, as the solver derives it.
    double capacity(double t) const;
    // Water gained per unit volume when the head goes from h0 to h1, as the
    // capacity integrates it (zero capacity where saturated).
    double capacity_gain(double h0, double h1) const;
};

// A smooth loam-like soil: moisture 0.10 .. 0.40 over suctions 0 .. 5.
Soil loam();

// Transient, nonlinear run of a vertical section of soil `soil` with
// conductivity K, from TIME = DT to `tmax` at constant steps, printed at
// `prints`: everything but the node records.
Input unsaturated_run(const Grid& g, const Soil& soil, double K, double dt, double tmax,
                      const std::vector<double>& prints, int nsolv);

// Moisture content along column 0 of a grid (rows bottom to top) at the
// pressure heads of a step.
std::vector<double> column_theta(const Grid& g, const Soil& soil, const results::Step& st);

} // namespace validation
