#pragma once
// The linear solver a built model runs with. The band and the
// conjugate-gradient solvers keep their arrays in the three work pools of the
// run's file list, whose default sizes hold the band of a few thousand nodes
// only; a model that outgrows them ends its run with MEMORY OVER. So the
// builder keeps the band solver where its storage fits the run's pools and
// the machine's memory, takes the sparse Cholesky solver (no pools, the same
// answers as the band elimination) where it does not, and refuses an asked
// pooled solver that cannot fit.
#include "builder/mesh.hpp"
#include "builder/model.hpp"

#include <string>

namespace build {

struct SolverChoice {
    int NSOLV = 0;
    std::string said; // the solver and why, for the builder's report
};

// `controls`: the title, control records and table sizes as written with the
// model's NSOLV (control_records of input_writer.hpp), which give the counts
// that size the pools. Ends the build, naming solver.kind, when an asked
// solver cannot fit.
SolverChoice choose_solver(const Model& model, const Mesh& mesh, const std::string& controls);

} // namespace build
