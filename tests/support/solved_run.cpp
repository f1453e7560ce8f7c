/*
 * Runs the solver on a built input in its own fresh folder, and spaces grid columns and rows
 * evenly for the end-to-end models.
 */
#include "tests/support/solved_run.hpp"

namespace e2e {

Solved solve_with(const std::string& exe, const Input& in, const std::string& tag) {
    Solved s;
    s.dir = make_dir(tag);
    write_file(s.dir + "/WORK.LST", work_list());
    write_file(s.dir + "/IN.DAT", in.text());
    s.run = run_in(s.dir, exe, "IN.DAT\nOUT.PRN\n");
    // A run that left no results file keeps its steps empty.
    if (file_exists(s.dir + "/RESULT.BIN")) s.steps = read_steps(s.dir + "/RESULT.BIN", s.header);
    return s;
}

Grid uniform_grid(int nx, double L, int ny, double H, double x0) {
    Grid g;
    g.nx = nx;
    g.ny = ny;
    // A single column sits at x0; nx = 3, L = 1, x0 = 1 gives 1, 1.5, 2.
    for (int i = 0; i < nx; ++i) g.x.push_back(x0 + (nx == 1 ? 0.0 : L * i / (nx - 1)));
    for (int j = 0; j < ny; ++j) g.y.push_back(H * j / (ny - 1));
    return g;
}

} // namespace e2e
