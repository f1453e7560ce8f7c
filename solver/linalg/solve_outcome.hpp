#pragma once
// What a solve is given besides the store, and what it reports back. The
// solvers write nothing and stop nothing: the caller turns an outcome into
// the solver lines and, for an iterative solve that ran out of iterations,
// into stop code 999 (solver_lines.hpp).
#include <functional>
#include <string>
#include <vector>

namespace seep {

// Called after every iteration of an iterative solve with its number and
// EPSX, so that progress can be shown while the solve runs.
using IterationHook = std::function<void(long long iteration, double epsx)>;

struct SolveCall {
    const std::vector<int>& KODE; // > 0: prescribed head, held in P on entry
    std::vector<double>& P;       // start vector on entry, solution on exit
    double PCGTOL;                // tolerance of the iterative solvers
    long long limit;              // iteration limit of the iterative solvers
    IterationHook progress = {};  // may be empty
    // Inside an iteration that needs the heads only to a share of its own
    // tolerance: the preconditioned residual relative to the right-hand
    // side's at which a solver that measures it may stop as well; 0: none.
    double rhs_tolerance = 0.0;
};

struct SolveOutcome {
    bool iterative = false;   // a direct solve has nothing more to report
    bool converged = true;    // false: the iteration limit came first
    long long iterations = 0; // iterations of an iterative solve
    double change = 0.0;      // EPSX of the last iteration
};

// Why a system was refused. Every solver finds the same cause for the same
// system, and the cause decides the words of the message.
enum class SingularCause {
    Solve,       // found while solving: a pivot or a search direction with p'Ap <= 0,
                 // or heads that are not finite
    Isolated,    // free nodes with no path to a prescribed head and no storage
    Coefficient, // a diagonal that is not positive, or a coefficient that is not finite
};

// Thrown when the system has no unique finite solution; `node` is where it
// shows. The heads are left as they were when the refusal comes before the
// solve (Isolated, Coefficient) or from a direct solver.
struct SingularSystem {
    int node;
    SingularCause cause = SingularCause::Solve;
};

// "singular system: no finite head can be found at node N (why)".
std::string singular_message(const SingularSystem& e);

} // namespace seep
