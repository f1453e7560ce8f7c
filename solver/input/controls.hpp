#pragma once
// The title, control records 2 to 6, material-table sizes, the time record,
// the print-out times and the pool sizes: everything that sizes and switches
// the whole run.
#include "common/vocabulary/solver_names.hpp"

#include <string>
#include <vector>

namespace seep {

// NSOLV values the control record admits: 0 up to this count less one (the
// solvers of the vocabulary, which the input knows only by their count).
inline constexpr int kSolverChoices = vocabulary::solver_count;

// Most past passes the accelerated Picard iteration may combine.
inline constexpr int kMaxPicardDepth = 10;

struct Controls {
    std::string TITLE; // 80 characters, blank padded

    // control record 2
    int NUMNP = 0, NUMEL = 0;
    int IFLOW = 0;      // after the echo 3 is stored as 1
    int IFLOW_READ = 0; // as read, for the flow-type echo
    int ICONF = 0, NUMMAT = 0, IHEAD = 0, ITABLE = 0, ITMAX = 0, ITHETA = 0, NSF = 0;
    // control record 3
    int NBH = 0, NNBH = 0, NTBH = 0;
    double OMEGA = 0.0;
    int IPCGDB = 0;
    // control record 4
    int NWL1 = 0, IWBOT = 0, IWTOP = 0, NWL2 = 0;
    // control record 5
    int NINF = 0, NTINF = 0, NBQ = 0, NNBQ = 0, NTBQ = 0, IFAC = 0;
    // Storage term: 0 the capacity form, 1 the mass-conservative (modified
    // Picard) form. Read from columns 31-35 of control record 5, which older
    // files leave blank; a command-line choice overrides it (set_storage_form).
    int storage_form = 0;
    // Picard acceleration: past passes combined by Anderson acceleration, 0
    // for the plain iteration. Columns 36-40 of control record 5, blank in
    // older files; a command-line choice overrides it.
    int picard_depth = 0;
    // control record 6
    int NRECUL = 0, NT = 0, ITMAX0 = 0, KSTAGE = 0, NVAR = 0, NNSF = 0, VELC = 0, IMESH = 0,
        INCOR = 0, ITYPE = 0, IELFMT = 0, INPFMT = 0, NSOLV = 0, ICON = 0;
    // material-table sizes, 1..NUMMAT (index 0 unused); 1 each when ITABLE = -1
    std::vector<int> NTKR, NTPH;

    // time record (read by the analysis driver)
    double DT = 0.0, DTMAX = 0.0, DMUL = 0.0, TMAX = 0.0, TOL = 0.0;
    double PCGTOL = 0.0;
    long long PCGFAC = 0;       // the iteration limit: factor x NUMNP
    std::vector<double> TPRINT; // 1..NT (index 0 unused)

    // pool sizes in words (capacity limits)
    long long POOLR = 1500000, POOLD = 2500000, POOLI = 1500000;
};

// Storage forms of Controls::storage_form.
inline constexpr int kCapacityStorage = 0;
inline constexpr int kConservativeStorage = 1;

// Sets the storage form chosen outside the input file (0 or 1); call after
// the control records have been read, so that the choice wins over column
// 31-35 of control record 5.
inline void set_storage_form(Controls& c, int form) {
    c.storage_form = form;
}

} // namespace seep
