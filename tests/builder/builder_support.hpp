#pragma once
// Helpers of the builder tests: meshes made through gmsh's API, model files in
// scratch folders, and runs of seepline_build and the solver there.
#include "tests/support/e2e_support.hpp"

#include <string>
#include <vector>

namespace buildtest {

// A rectangle [0, L] x [0, H] with physical curves "left", "right", "bottom",
// "top" and the physical surface "body"; mesh size h; quadrangles when
// `recombine`. Written by gmsh to `path` (.msh: version and binary as given;
// .geo: the geometry text itself, meshed by the builder).
struct Rectangle {
    double L = 3, H = 1, h = 0.25;
    bool recombine = false;
    int order = 1;            // element order
    double msh_version = 4.1; // 2.2 or 4.1
    bool binary = false;
};
void write_rectangle(const Rectangle& r, const std::string& path);
std::string rectangle_geo(const Rectangle& r);

// Runs seepline_build in `dir` with the given arguments.
e2e::ProgramRun build_in(const std::string& dir, const std::string& args);

// Runs `program` with `args` in `dir` (standard input empty).
e2e::ProgramRun run_command(const std::string& dir, const std::string& program,
                            const std::string& args);

} // namespace buildtest
