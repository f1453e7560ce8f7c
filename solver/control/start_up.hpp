#pragma once
// Start of a solver run: the credits banner, the two file-name prompts, the
// file list WORK.LST with the optional pool sizes, and the channels.
#include "solver/control/channels.hpp"
#include "solver/input/controls.hpp"

#include <string>

namespace seep {

struct FileList {
    std::string scratch[3];        // lines 1-3
    std::string results;           // line 4
    long long pool[3] = {0, 0, 0}; // lines 12-14, 0 when absent
};

void write_banner(rec::OutChannel& con);
// Prompts for the input and output file names and reads them from `answers`.
void ask_file_names(rec::OutChannel& con, rec::InFile& answers, std::string& input,
                    std::string& output);
FileList read_file_list(const std::string& path);
// A pool is the larger of its default and the size asked for.
void size_pools(const FileList& list, Controls& c);
// Opens units 5, 8, 10 and 22, in this order (the scratch files are opened before).
void open_channels(const FileList& list, const std::string& input, const std::string& output,
                   Channels& ch);
// Unit 20 follows ICON: the console, or a sink.
void open_console_unit(int ICON, Channels& ch);

} // namespace seep
