#pragma once
// Boundary data: seepage faces, infiltration, head and discharge time
// tables, the well. Lists are 1-based (index 0 unused) like the input.
#include "solver/input/materials.hpp"

#include <vector>

namespace seep {

// A prescribed-head or discharge-rate boundary: its nodes and its table of
// (time, total head) or (time, discharge).
struct TableBoundary {
    std::vector<int> nodes; // 0-based list in input order
    PairTable table;        // (time, value)
};

struct Boundaries {
    // seepage faces 1..NSF (one node each); room for NSEEP faces
    int NSEEP = 1;
    std::vector<int> SFNODE;
    std::vector<double> SFVAL;
    std::vector<int> SFCOUNT, SFSIGN;

    // infiltration
    double QIMAX = 0.0, PIMAX = 0.0;
    std::vector<int> INFNODE;  // 1..NINF
    PairTable INFTAB;          // (time, rate), NTINF rows
    std::vector<double> WIDTH; // 1..NINF
    std::vector<double> EVFAC; // 1..NINF
    std::vector<double> FNOD;  // 1..NUMNP, 1.0 unless listed

    // time tables
    std::vector<TableBoundary> HEADB; // NBH prescribed-head boundaries, 0-based
    std::vector<TableBoundary> FLUXB; // NBQ discharge-rate boundaries, 0-based

    // well
    std::vector<int> WL1, WL2; // 0-based lists of NWL1 and NWL2 entries
    int IWBOT = 0, IWTOP = 0;
    double RW = 0.0, RT = 0.0, QW = 0.0, WRELAX = 0.0;
    double AWELL = 0.0; // (RW^2 - RT^2)/2
};

} // namespace seep
