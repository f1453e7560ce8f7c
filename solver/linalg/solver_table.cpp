/*
 * Holds one fixed table of solver entries, one per NSOLV (0 to 3), and looks an entry up by a
 * linear search over it. Two local adapters give the band and PCG solves the common signature that
 * each entry's solve pointer needs.
 */
#include "solver/linalg/solver_table.hpp"

#include "solver/linalg/amg_solver.hpp"
#include "solver/linalg/cholesky_solver.hpp"
#include "solver/linalg/direct_solver.hpp"

#include <stdexcept>
#include <string>

namespace seep {
namespace {

// The band solve gives no outcome of its own, so a default SolveOutcome is returned.
SolveOutcome band(EquationStore& s, const SolveCall& call, SolverWork&) {
    solve_band(s, call.KODE, call.P);
    return {};
}

SolveOutcome pcg(EquationStore& s, const SolveCall& call, SolverWork& work) {
    return solve_pcg(s, call, work.pcg);
}

} // namespace

const std::vector<SolverEntry>& solver_entries() {
    static const std::vector<SolverEntry> table{
        {0, StoreKind::Band, true, false, nullptr, band},
        {1, StoreKind::Rows, true, true, nullptr, pcg},
        {2, StoreKind::Rows, false, false, cholesky_words, solve_cholesky},
        {3, StoreKind::Rows, false, true, amg_words, solve_amg},
    };
    return table;
}

// An NSOLV with no entry throws, so a caller never gets an empty entry.
const SolverEntry& solver_entry(int NSOLV) {
    for (const SolverEntry& e : solver_entries())
        if (e.NSOLV == NSOLV) return e;
    throw std::logic_error("no solver for NSOLV = " + std::to_string(NSOLV));
}

} // namespace seep
