#pragma once
// Guards against a singular system: a free node without any conductance or
// capacity, a steady step without a prescribed head, or a solve that left a
// head that is not a number. Each stops the run with a message naming the node
// (and, where a material without conductivity is the cause, that material and
// its record) instead of carrying meaningless heads into the results.
#include "common/app/exit_status.hpp"
#include "solver/linalg/equation_store.hpp"

#include <stdexcept>
#include <string>
#include <vector>

namespace seep {

struct Model;

// A failure that ends the analysis; its status tells a singular system
// (app::kSingular) from a file that cannot be written or input that does not
// fit the model (app::kBadInput).
struct AnalysisError : std::runtime_error {
    int status;
    explicit AnalysisError(const std::string& what, int exit_status = app::kBadInput)
        : std::runtime_error(what), status(exit_status) {}
};

// After the assembly: every free node needs a nonzero diagonal, and a steady
// step needs at least one prescribed head.
void check_free_diagonals(const EquationStore& eq, const Model& m, int ISTEP);
// After the solve: every head must be finite.
void check_finite_heads(const std::vector<double>& P);

} // namespace seep
