#pragma once
// The command line of history_extractor, for scripts and batch runs:
//   history_extractor RESULTS --select FILE [--dir DIR]
// It never reads standard input and speaks English only.
#include "history/options.hpp"

#include <optional>

namespace history {

// Fills the options from the arguments. --help and --version are answered on
// standard output and give nothing (the run is over, with status 0). A usage
// error throws app::Failure(kBadInput) with one line ending in
// "run with --help for more".
std::optional<Options> parse_command_line(int argc, const char* const* argv);

} // namespace history
