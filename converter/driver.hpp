#pragma once
// result_converter: the results file opened with its header, and the
// conversion of its triples by the chosen target.
#include "common/results/results_file.hpp"
#include "converter/options.hpp"

#include <string>

namespace conv {

struct Model {
    results::Reader reader;
    results::Header h; // every corner within 1..NUMNP
};

// Opens the results file and reads its header; a corner outside 1..NUMNP is
// refused.
Model open_model(const std::string& name);

// Finds the triples, applies the step choice and refuses one that selects
// nothing, checks the outputs against the inputs, and only then opens the
// outputs and converts. On a failure after that, the outputs the run
// created are removed (files that were there before are left alone).
// Returns the number of triples converted.
int convert(Model& m, const Options& opt);

} // namespace conv
