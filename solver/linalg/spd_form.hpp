#pragma once
// The compressed rows as a system that stays symmetric positive definite
// with prescribed heads, for the solvers that hand it to a library: the row
// and column of a prescribed node become those of the identity and its head
// moves to the right-hand side of the free rows, the same split of free and
// prescribed nodes the conjugate gradients of the store make. The entries of
// a row are in increasing column order and 0-based; the pattern is that of
// the store, whatever the heads, so it is built once per store.
#include "solver/linalg/equation_store.hpp"

#include <vector>

namespace seep {

struct SpdPattern {
    int n = 0;
    bool lower = false;          // only the entries with column <= row
    std::vector<int> IS, ISP;    // the store addresses the pattern was built from
    std::vector<int> start;      // 0..n: row starts
    std::vector<int> col;        // column of each entry
    std::vector<int> src;        // store position of each entry
    std::vector<int> prescribed; // scratch: 1 at prescribed nodes, 0-based
};

// True when `p` was built from the addresses of `s`.
bool pattern_matches(const SpdPattern& p, const EquationStore& s);

// The pattern of the compressed rows of `s`: every entry, or the lower
// triangle only (which is also the upper triangle column by column).
void build_pattern(SpdPattern& p, const EquationStore& s, bool lower);

// Coefficients of the pattern's entries: those of the store, except that
// the row and column of a prescribed node (KODE > 0) hold the identity's.
void fill_values(SpdPattern& p, const EquationStore& s, const std::vector<int>& KODE,
                 double* values);

// Right-hand side, 0-based: a free row's RHS less its couplings with the
// prescribed heads, a prescribed row its head.
void fill_rhs(const EquationStore& s, const std::vector<int>& KODE, const std::vector<double>& P,
              double* rhs);

} // namespace seep
