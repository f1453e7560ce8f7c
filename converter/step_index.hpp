#pragma once
// The step triples a results file holds, found before anything is written:
// the step number and time of each, in file order. Only the step records are
// read; the nodal and element records are skipped over by their lengths. A
// file that ends inside a triple, or whose record frames disagree, is refused
// here, so that no output is begun from a file that cannot be read to its end.
#include "common/results/results_file.hpp"

#include <string>
#include <vector>

namespace conv {

struct StepEntry {
    int ISTEP = 0;
    double TIME = 0.0;
};

// Scans the triples that follow the header already read by `r` (whose
// offset marks the first triple); `r` itself is not moved.
std::vector<StepEntry> index_steps(const results::Reader& r);

} // namespace conv
