#pragma once
// The solver choices. Each NSOLV names one entry: the store its system is
// assembled into, whether that store lives in the WORK.LST pools, the rule
// for the start vector, the words it needs outside the pools, and the solve.
// A further solver is one more file with its solve, one more entry here and
// its name in the vocabulary.
#include "common/vocabulary/solver_names.hpp"
#include "solver/linalg/equation_store.hpp"
#include "solver/linalg/pcg_solver.hpp"
#include "solver/linalg/solvable.hpp"
#include "solver/linalg/solve_outcome.hpp"

#include <memory>
#include <vector>

namespace seep {

enum class StoreKind { Band, Rows };

// Lasting state of the solvers that keep something between solves; each is
// defined by its own solver file.
struct CholeskyWork;
struct CholeskyWorkDeleter {
    void operator()(CholeskyWork* w) const;
};
struct AmgWork;
struct AmgWorkDeleter {
    void operator()(AmgWork* w) const;
};

struct SolverWork {
    SolvableWork check; // the test before every solve (solvable.hpp)
    PcgWork pcg;
    std::unique_ptr<CholeskyWork, CholeskyWorkDeleter> cholesky;
    std::unique_ptr<AmgWork, AmgWorkDeleter> amg;
};

struct SolverEntry {
    int NSOLV;
    StoreKind store;
    // The storage reports are checked against the pools (MEMORY OVER).
    bool pooled;
    // The solve starts from the heads as they stood before the evaluation
    // update of the pass (the iterative solvers), not from the updated ones.
    bool previous_start;
    // Words the solver keeps outside the pools for the store `s`, reported on
    // a line of their own; nullptr for the pooled solvers.
    long long (*outside_words)(const EquationStore& s, SolverWork& work);
    // Solves the assembled system and reports how it went; throws
    // SingularSystem naming a node when the system turns out not to be
    // positive definite while it is solved.
    SolveOutcome (*solve)(EquationStore& s, const SolveCall& call, SolverWork& work);
    // The name the outside world knows it by (the vocabulary's).
    const char* name = vocabulary::solver_name(NSOLV).name.data();
};

// The entry of NSOLV; a value without an entry is a program fault
// (std::logic_error): the input and the command line admit only listed ones.
const SolverEntry& solver_entry(int NSOLV);

// Every entry, in NSOLV order.
const std::vector<SolverEntry>& solver_entries();

} // namespace seep
