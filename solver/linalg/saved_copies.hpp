#pragma once
// Copies that outlive the arrays the solve destroys: the conductance matrix
// with the gravity vector, the previous iterate, and the state at the start
// of a step. INCOR = 0 keeps them on scratch files (units 2, 3, 4: framed
// binary records, rewound before every write); any other value keeps them in
// memory.
#include "common/records/records.hpp"
#include "solver/input/nodal_state.hpp"
#include "solver/linalg/equation_store.hpp"

#include <cstdio>
#include <string>
#include <vector>

namespace seep {

// The largest number of matrix words in one record of unit 2.
inline constexpr int NWSEG = 8192;

struct ScratchFile {
    std::string name;
    std::FILE* f = nullptr;
    long long size = 0; // bytes on the file when opened or last written

    ScratchFile() = default;
    ScratchFile(const ScratchFile&) = delete;
    ScratchFile& operator=(const ScratchFile&) = delete;
    ScratchFile(ScratchFile&& o) noexcept;
    ScratchFile& operator=(ScratchFile&& o) noexcept;
    ~ScratchFile();
};

struct SavedCopies {
    int INCOR = 0;
    ScratchFile unit2, unit3, unit4;
    // in-core copies (INCOR != 0)
    std::vector<double> SAVMAT, SAVGRAV, SAVPREV, SAVP, SAVP1, SAVQ;
    std::vector<int> SAVKODE;
    std::vector<unsigned char> buf; // record buffer reused by every transfer
};

// Opens (or creates) the three scratch files whatever INCOR is; an existing
// file is reused. A file that cannot be opened is a rec::InputError.
SavedCopies open_saved_copies(const std::string& name2, const std::string& name3,
                              const std::string& name4, int INCOR);

// AMAT words 1..NWK and RHS (= G) 1..NUMNP. Unit 2: NWSEG-word segments, a
// short segment for the rest, then the gravity record.
void save_matrix(SavedCopies& c, const EquationStore& s);
void restore_matrix(SavedCopies& c, EquationStore& s);

// P at the end of an iteration, and back into `PPREV` (1..NUMNP).
void save_previous(SavedCopies& c, const std::vector<double>& P, int NUMNP);
void fetch_previous(SavedCopies& c, std::vector<double>& PPREV, int NUMNP);

// P, P1, Q, KODE and the well level HW. The in-core copy does not keep HW:
// a restore from memory leaves HW as it is.
void save_step_state(SavedCopies& c, const NodalState& st, int NUMNP);
void restore_step_state(SavedCopies& c, NodalState& st, int NUMNP);

// INCOR = 0 with NUMNP > NWSEG: the five lines on `con` (standard output) and
// rec::PlainStop.
void check_outer_disk(int NUMNP, int INCOR, rec::OutChannel& con);

} // namespace seep
