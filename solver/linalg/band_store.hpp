#pragma once
// Sizing, zeroing and element addition for both stores. The element matrix
// arrives in corner order; where it lands depends on the store.
#include "solver/linalg/equation_store.hpp"

#include <array>

namespace seep {

// Words of a band store of NUMNP rows of MBAND words.
inline long long band_words(int NUMNP, int MBAND) {
    return static_cast<long long>(NUMNP) * MBAND;
}

// Band store of NUMNP rows of MBAND words: NWK = NUMNP*MBAND, AMAT, RHS and
// CAP sized and zeroed, NSOLV = 0.
void setup_band(EquationStore& s, int NUMNP, int MBAND);

// Sets every coefficient word, RHS and CAP to zero.
void zero_system(EquationStore& s);

// Adds the element matrix E (E[a][b] couples corner a with corner b) of an
// element with the given corner nodes. Band store: every pair with
// n_b >= n_a goes to row n_a. Compressed rows: corners 1..ncorner, each
// position of the corner's row takes E[a][b] of the first corner b on that
// column. A node outside 1..NUMNP or a pair wider than the band is a program
// fault (std::out_of_range): the element input and the band width rule out both.
void add_element(EquationStore& s, const std::array<int, 4>& nodes, const double E[4][4],
                 int ncorner);

} // namespace seep
