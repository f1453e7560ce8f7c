#pragma once
// Conjugate gradients on the compressed rows with the matrix diagonal as
// preconditioner, over the free nodes only. Convergence is judged on the
// relative size of the last correction (EPSX), not on the residual.
#include "common/records/records.hpp"
#include "solver/linalg/equation_store.hpp"

#include <vector>

namespace seep {

// Work vectors kept by the caller between solves so that a solve allocates
// nothing once they have their size. Indexed by node number; FREEL lists the
// free nodes in increasing order, RUNS the same nodes as ranges of consecutive
// numbers (first, last pairs) for the element-wise loops.
struct PcgWork {
    std::vector<double> r, p, z, DIAG;
    std::vector<int> FREEL, RUNS;
};

// Solves the assembled system from the start vector P (prescribed nodes,
// KODE > 0, keep their heads). Cleans coefficients of magnitude <= 1e-28 in
// free rows, overwrites RHS at free nodes with A*p. Progress every 100
// iterations on u20; the success line on u20 then u8. At `limit` iterations
// without convergence: the failure line on u20 and rec::StopCode{999}.
// A search direction that is zero at every free node (the start vector, or
// the last iterate, solves the system exactly) ends the solve in success at
// that iteration with EPSX = 0 instead of dividing 0 by 0.
// Returns the iteration count.
long long solve_pcg(EquationStore& s, const std::vector<int>& KODE, std::vector<double>& P,
                    double PCGTOL, long long limit, rec::OutChannel& u20, rec::OutChannel& u8,
                    PcgWork& work);

} // namespace seep
