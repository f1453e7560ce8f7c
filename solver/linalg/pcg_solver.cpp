/*
 * Jacobi-preconditioned conjugate gradients. The call is first checked against the compressed-rows
 * store, then the shared conjugate gradients loop runs with a preconditioner that divides the
 * residual by the diagonal.
 */
#include "solver/linalg/pcg_solver.hpp"

namespace seep {
namespace {

// z = r / diag(A), node by node.
class Jacobi final : public Preconditioner {
  public:
    void apply(CgWork& w) override {
        // RUNS holds pairs of first and last node, one pair per run, so k steps by two.
        for (std::size_t k = 0; k < w.RUNS.size(); k += 2)
            divide_run(w.RUNS[k], w.RUNS[k + 1], w.r.data(), w.DIAG.data(), w.z.data());
    }
    bool renew(long long) override { return false; }

  private:
    static void divide_run(int first, int last, const double* __restrict r,
                           const double* __restrict diag, double* __restrict z) {
        for (int i = first; i <= last; ++i) z[i] = r[i] / diag[i];
    }
};

} // namespace

SolveOutcome solve_pcg(EquationStore& s, const SolveCall& call, PcgWork& work) {
    check_rows_call(s, call);
    Jacobi jacobi;
    return conjugate_gradients(s, call, work, jacobi);
}

} // namespace seep
