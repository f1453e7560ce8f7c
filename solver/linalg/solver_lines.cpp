/*
 * Writes the solver lines: progress on unit 20 every hundredth iteration, the success line on
 * units 20 and 8, and on failure the limit line on unit 20 followed by stop code 999.
 * solve_with_lines runs the solvability check, then the chosen solver with a progress hook that
 * writes these lines before it passes each iteration on to the caller's hook, then reports the
 * outcome.
 */
#include "solver/linalg/solver_lines.hpp"

namespace seep {
namespace {

const rec::Layout& success_layout() {
    static const rec::Layout l = rec::parse_layout(
        "\" *** SUCCESS TO CONVERGENCE IN SOLVER -- IT =\",I5,\"    EPSX=\",D15.7");
    return l;
}

const rec::Layout& failure_layout() {
    static const rec::Layout l =
        rec::parse_layout("\" *** FAILURE TO CONVERGENCE IN SOLVER -- ITMAX =\",I5");
    return l;
}

} // namespace

void write_solver_progress(long long it, double epsx, rec::OutChannel& u20) {
    // For example, iterations 100 and 200 are written and 150 is not.
    if (it % 100 == 0) rec::write_free(u20, {it, "    EPSX = ", epsx});
}

void write_solver_success(long long it, double epsx, rec::OutChannel& u20, rec::OutChannel& u8) {
    rec::write(u20, success_layout(), {it, epsx});
    rec::write(u8, success_layout(), {it, epsx});
}

void stop_solver_failure(long long limit, rec::OutChannel& u20) {
    rec::write(u20, failure_layout(), {limit});
    throw rec::StopCode{999};
}

} // namespace seep

namespace seep {

void report_solve(const SolveOutcome& o, rec::OutChannel& u20, rec::OutChannel& u8) {
    if (!o.iterative) return;
    if (!o.converged) stop_solver_failure(o.iterations, u20);
    write_solver_success(o.iterations, o.change, u20, u8);
}

SolveOutcome solve_with_lines(const SolverEntry& e, EquationStore& s, const SolveCall& call,
                              SolverWork& work, rec::OutChannel& u20, rec::OutChannel& u8) {
    const SolveCall watched{call.KODE,
                            call.P,
                            call.PCGTOL,
                            call.limit,
                            [&u20, &call](long long it, double epsx) {
                                write_solver_progress(it, epsx, u20);
                                if (call.progress) call.progress(it, epsx);
                            },
                            call.rhs_tolerance};
    // The check comes first, so a refused system throws before the solver touches the store or P.
    require_solvable(s, call.KODE, work.check);
    const SolveOutcome o = e.solve(s, watched, work);
    report_solve(o, u20, u8);
    return o;
}

} // namespace seep
