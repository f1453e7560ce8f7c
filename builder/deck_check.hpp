#pragma once
// The input data file the builder wrote, read and checked by the solver's own
// input checks (those of `seepage_solver --check`) before it takes its final
// name, so that a file the solver would refuse is never handed over.
#include "builder/model.hpp"

#include <string>

namespace build {

// Throws app::Failure when the solver refuses `deck` (the file written beside
// `output`): the solver's words, and the model key behind the refused value
// where one is known.
void check_deck(const std::string& deck, const std::string& output, const Model& model);

} // namespace build
