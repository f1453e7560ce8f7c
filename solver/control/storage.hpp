#pragma once
// The storage requirement of the run in words of the three work pools, its
// report on units 20 and 8, and the MEMORY OVER check against the pool sizes.
#include "solver/control/channels.hpp"
#include "solver/input/controls.hpp"
#include "solver/linalg/equation_store.hpp"

namespace seep {

struct SolverWork;

struct Storage {
    long long BS = 0; // real words for the model (POOLR)
    long long BD = 0; // real words for the equations (POOLD)
    long long IB = 0; // integer words (POOLI)
};

// After the control records and the material-table sizes.
Storage first_storage(const Controls& c);
// After the element records: BD for the element node ranges, IB for the solver.
Storage second_storage(const Controls& c, const Storage& first);
// Compressed rows, between the two address searches: room for the column indices.
Storage column_storage(const Storage& second, long long NWK);
// After the solver set-up: the coefficient words, RHS and CAP, the in-core copy.
Storage final_storage(const Controls& c, const Storage& second, long long NWK);

void report_storage(Channels& ch, const Storage& s);
// Never for a solver that keeps its work outside the pools.
bool exceeds_pools(const Controls& c, const Storage& s);
void write_memory_over(Channels& ch);
// The three free-form lines with the start words of the arrays in each pool.
void write_pool_layout(Channels& ch, const Controls& c, long long NWK);

// The line of a solver that keeps its work outside the pools: the words it
// needs for the set-up store `eq`, after the pool reports. Nothing for the
// pooled solvers.
void report_outside_storage(Channels& ch, const Controls& c, const EquationStore& eq,
                            SolverWork& work);

} // namespace seep
