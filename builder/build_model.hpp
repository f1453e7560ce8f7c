#pragma once
// The builder's steps, in order: read the model, read the mesh, renumber the
// nodes, tabulate the soils, place the boundary conditions, write the input.
#include <iostream>
#include <string>

namespace build {

struct BuildRequest {
    std::string model_path;  // MODEL.toml
    std::string output_path; // INPUT.DAT
};

struct BuildSummary {
    int nodes = 0, elements = 0, triangles = 0, quadrangles = 0;
    int band_before = 0; // in gmsh's own node numbering
    int band_after = 0;  // after reverse Cuthill-McKee
    int turned = 0;      // elements turned counterclockwise
    int NSOLV = 0;       // the solver the written file names
};

// Builds the input data file; progress and figures go to `log`, warnings
// (values that look like slips, groups left no-flow) to `warnings` as they
// are found. Failures throw app::Failure (status 2 for every mistake in the
// model or the mesh, 1 when meshing runs out of memory).
BuildSummary run(const BuildRequest& request, std::ostream& log,
                 std::ostream& warnings = std::cerr);

} // namespace build
