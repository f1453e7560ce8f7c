#pragma once
// Command-line runs for the end-to-end tests: a program started with
// arguments and nothing on standard input, and a snapshot of a folder to
// show what a run wrote or left alone.
#include "tests/support/e2e_support.hpp"

#include <map>
#include <string>

namespace e2e {

// Runs `exe args` in `dir` with standard input from /dev/null; `args` is
// given to the shell as it stands. `prefix` goes before the command (an
// environment setting or a ulimit).
ProgramRun run_args(const std::string& dir, const std::string& exe, const std::string& args,
                    const std::string& prefix = "");

// Every regular file under `dir` (paths relative to it) with its contents.
std::map<std::string, std::string> snapshot(const std::string& dir);

} // namespace e2e
