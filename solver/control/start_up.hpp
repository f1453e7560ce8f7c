#pragma once
// Start of a solver run: the credits banner, the two file-name prompts, the
// pool sizes, and the channels.
#include "solver/control/channels.hpp"
#include "solver/control/run_files.hpp"
#include "solver/control/storage.hpp"
#include "solver/input/controls.hpp"

#include <array>
#include <string>

namespace seep {

void write_banner(rec::OutChannel& con);
// Prompts for the input and output file names and reads them from `answers`,
// each taken whole.
void ask_file_names(rec::OutChannel& con, rec::InFile& answers, std::string& input,
                    std::string& output);
// A pool is the larger of its default and the size asked for (0: not asked):
// by --pools, else by lines 12-14 of the file list, where a negative size is
// refused with its line. Returns where the sizes came from.
PoolOrigin size_pools(const RunFiles& f, const RunOptions& o, Controls& c);
// Opens units 5, 8, 10 and 22, in this order (the scratch files are opened
// before); a RunFiles without a listing gets sinks for 8, 22, 56 and 110.
void open_channels(const RunFiles& f, Channels& ch);
// Unit 20 follows ICON: the console, or a sink; always a sink when the
// dialogue's console lines are not `shown`.
void open_console_unit(int ICON, bool shown, Channels& ch);

} // namespace seep
