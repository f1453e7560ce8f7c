#pragma once
// The storage requirement of the run in words of the three work pools, its
// report on units 20 and 8, and the MEMORY OVER check against the pool sizes.
#include "solver/control/channels.hpp"
#include "solver/input/controls.hpp"
#include "solver/input/mesh.hpp"
#include "solver/linalg/equation_store.hpp"

#include <array>
#include <string>

namespace seep {

struct SolverWork;

struct Storage {
    long long BS = 0; // real words for the model (POOLR)
    long long BD = 0; // real words for the equations (POOLD)
    long long IB = 0; // integer words (POOLI)
};

// The pools of the run and where their sizes were set, for the advice of a
// refusal and of --check.
struct PoolOrigin {
    std::array<long long, 3> size{0, 0, 0}; // POOLR, POOLD, POOLI in effect
    std::string work_list;                  // the file list; empty: none
    std::array<long, 3> line{0, 0, 0};      // their lines in it; 0 where absent
    bool option = false;                    // set by --pools
};

// The largest requirement of every stage of the band solver (NSOLV 0), after
// the element records: what its three pools must hold.
Storage band_solver_needs(const Controls& c, const Mesh& mesh);

// Every pool `s` exceeds, each with its requirement and size; empty when none.
std::string pool_shortage(const Storage& s, const std::array<long long, 3>& size);

// How to give the pools at least `need`: the lines of the file list, or the
// --pools option, with the values to write.
std::string pool_advice(const Storage& need, const PoolOrigin& o);

// The solvers that need no pools, by name ("cholesky and amg").
std::string unpooled_solvers();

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
