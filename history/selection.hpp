#pragma once
// The selection file: how many steps to keep and which nodes and elements to
// follow. Read once, after the results header, so that every listed number
// can be checked against the model before any array is indexed with it.
#include "common/records/records.hpp"

#include <string>
#include <vector>

namespace history {

struct Selection {
    int NSMAX = 100; // steps kept
    int NHMAX = 50;  // capacity of the total-head list
    int NPMAX = 50;  // capacity of the pressure-head list
    int NQMAX = 100; // capacity of the discharge list
    int NVMAX = 50;  // capacity of the velocity list
    // The lists in file order, entries as typed; a blank entry is 0 and heads
    // a column that is never filled.
    std::vector<int> IH, IP, IQ, IV;   // nodes, nodes, nodes, elements
    std::vector<std::string> warnings; // lists whose count is larger than the numbers given
};

// Reads the whole selection file. Negative capacities and counts, counts above their
// capacity and typed entries below 1 or above NUMNP (nodes) or NUMEL
// (elements) throw rec::InputError naming the field.
Selection read_selection(rec::InFile& in, int NUMNP, int NUMEL);

} // namespace history
