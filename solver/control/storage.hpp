#pragma once
// The storage requirement of the run in words of the three work pools, its
// report on units 20 and 8, and the MEMORY OVER check against the pool sizes.
#include "solver/control/channels.hpp"
#include "solver/input/controls.hpp"

namespace seep {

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
bool exceeds_pools(const Controls& c, const Storage& s);
void write_memory_over(Channels& ch);
// The three free-form lines with the start words of the arrays in each pool.
void write_pool_layout(Channels& ch, const Controls& c, long long NWK);

} // namespace seep
