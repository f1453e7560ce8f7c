#pragma once
// Command-line runs for the end-to-end tests: a program started with
// arguments and nothing on standard input, and a snapshot of a folder to
// show what a run wrote or left alone.
#include "tests/support/e2e_support.hpp"

#include <functional>
#include <map>
#include <string>
#include <vector>

namespace e2e {

// Runs `exe args` in `dir` with standard input from /dev/null; `args` is
// given to the shell as it stands. `prefix` goes before the command (an
// environment setting or a ulimit).
ProgramRun run_args(const std::string& dir, const std::string& exe, const std::string& args,
                    const std::string& prefix = "");

// A program started in the background, to be signalled while it runs.
struct Started {
    int pid = -1;       // the program's own process (no shell in between)
    std::string output; // the console output goes to output + ".stdout" / ".stderr"
};

// Starts `exe args` in `dir` as run_args does, with `env` ("NAME=value")
// added to its environment, and returns at once.
Started start_args(const std::string& dir, const std::string& exe, const std::string& args,
                   const std::vector<std::string>& env = {});

// Waits for a started program; a program ended by a signal gets 128 plus the
// signal as its status, as a shell reports it.
ProgramRun wait_for(const Started& s);

// Waits until `done()` holds, looking every 20 ms, for at most `seconds`;
// false when the time ran out.
bool wait_until(const std::function<bool()>& done, double seconds);

// Every regular file under `dir` (paths relative to it) with its contents.
std::map<std::string, std::string> snapshot(const std::string& dir);

} // namespace e2e
