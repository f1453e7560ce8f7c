/*
 * Maps an NSOLV value to its solver_names entry by a linear scan; a value with no entry throws.
 */
#include "common/vocabulary/solver_names.hpp"

#include <stdexcept>
#include <string>

namespace vocabulary {

const SolverName& solver_name(int NSOLV) {
    for (const SolverName& s : solver_names)
        if (s.NSOLV == NSOLV) return s;
    throw std::logic_error("no solver for NSOLV = " + std::to_string(NSOLV));
}

} // namespace vocabulary
