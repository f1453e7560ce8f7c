#include "solver/control/singular.hpp"

#include <cmath>
#include <string>

namespace seep {
namespace {

double diagonal(const EquationStore& eq, int i) {
    return holds_rows(eq) ? eq.AMAT[eq.IS[i]] : eq.AMAT[band_word(eq, i, 0)];
}

} // namespace

void check_free_diagonals(const EquationStore& eq, const std::vector<int>& KODE, int ISTEP) {
    bool prescribed = false;
    for (int i = 1; i <= eq.NUMNP; ++i) {
        if (KODE[i] >= 1) {
            prescribed = true;
            continue;
        }
        if (diagonal(eq, i) == 0.0)
            throw AnalysisError("singular system: free node " + std::to_string(i) +
                                " belongs to no active element and has no prescribed head");
    }
    if (ISTEP == 0 && !prescribed && eq.NUMNP > 0)
        throw AnalysisError("singular system: the steady step has no prescribed head at any "
                            "node, so the head at node 1 (and every other) is undetermined");
}

void check_finite_heads(const std::vector<double>& P) {
    for (std::size_t i = 1; i < P.size(); ++i)
        if (!std::isfinite(P[i]))
            throw AnalysisError("singular system: the solve gave no finite head at node " +
                                std::to_string(i));
}

} // namespace seep
