#pragma once
// seepage_solver's command line: the options of a batch run parsed with CLI11
// into RunOptions. Paths typed on the command line are taken from the current
// folder and made absolute; then the working folder becomes the output folder
// (--dir, by default the folder of INPUT), so that the unnamed fort.N files,
// POSTOUT.TXT and the relative names of the file list land there.
#include "solver/control/run_options.hpp"

#include <optional>

namespace seep {

// The options of the arguments, or nothing once --help or --version has
// been answered (exit status 0). A usage error is an app::Failure(kBadInput)
// whose one line says what is wrong and points to --help.
std::optional<RunOptions> parse_command_line(int argc, const char* const* argv);

// Resolves the paths of `o`, creates and enters the output folder.
void enter_output_folder(RunOptions& o, const std::string& dir);

} // namespace seep
