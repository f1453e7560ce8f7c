#pragma once
// The global system: the band store or the compressed rows, with its
// right-hand side and the lumped capacity. The band solver works on the band
// store, every other solver on the compressed rows (see solver_table.hpp).
//
// Band store: node row i holds words (i-1)*MBAND+1 .. i*MBAND; word
// (i-1)*MBAND+k+1 is K(i, i+k). Compressed rows: row i holds positions
// IS[i] .. IS[i+1]-1, ISP[p] is the column node of position p, the diagonal first.
// All arrays are 1-based (index 0 unused), words included.
#include <vector>

namespace seep {

struct EquationStore {
    int NSOLV = 0; // the store: 0 band, 1 compressed rows (whichever solver uses them)
    int NUMNP = 0;
    int MBAND = 0;
    long long NWK = 0;        // coefficient words
    std::vector<double> AMAT; // 1..NWK
    std::vector<double> RHS;  // 1..NUMNP
    std::vector<double> CAP;  // 1..NUMNP
    std::vector<int> IS;      // 1..NUMNP+1 (compressed rows only)
    std::vector<int> ISP;     // 1..NWK (compressed rows only)
};

// True for the compressed rows, false for the band store.
inline bool holds_rows(const EquationStore& s) {
    return s.NSOLV != 0;
}

// Word of K(i, i+k) in the band store, 0 <= k < MBAND.
inline long long band_word(const EquationStore& s, int i, int k) {
    return static_cast<long long>(i - 1) * s.MBAND + k + 1;
}

} // namespace seep
