#pragma once
// The nodal unknowns and boundary codes, and the well and surface state that
// the analysis changes step by step. Node arrays are 1-based.
#include <vector>

namespace seep {

struct NodalState {
    std::vector<double> P, P1, Q; // 1..NUMNP
    std::vector<int> KODE;        // 1..NUMNP
    double HW = 0.0, HW1 = 0.0;   // water level in the well, now and at the last step end
    double QAQ = 0.0;             // discharge from the aquifer
    double QPOT = 0.0;            // potential surface flux rate of the current step
};

} // namespace seep
