#pragma once
// result_converter with arguments: the options from the command line, no
// console questions, English messages, errors on standard error.
namespace conv {

// Parses the arguments and converts; returns the exit status (0 done,
// 2 usage error). Failures of the conversion itself are thrown.
int run_command_line(int argc, char** argv);

} // namespace conv
