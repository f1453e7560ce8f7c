#pragma once
// Guards against a singular system: a free node without any conductance or
// capacity, a steady step without a prescribed head, or a solve that left a
// head that is not a number. Each stops the run with a message naming the node
// (and, where a material without conductivity is the cause, that material and
// its record) instead of carrying meaningless heads into the results.
#include "solver/linalg/equation_store.hpp"

#include <stdexcept>
#include <vector>

namespace seep {

struct Model;

struct AnalysisError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// After the assembly: every free node needs a nonzero diagonal, and a steady
// step needs at least one prescribed head.
void check_free_diagonals(const EquationStore& eq, const Model& m, int ISTEP);
// After the solve: every head must be finite.
void check_finite_heads(const std::vector<double>& P);

} // namespace seep
