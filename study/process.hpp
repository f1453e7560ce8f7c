#pragma once
// Starting the programs a study runs (fork and exec) and waiting for them
// with a time limit. Each child gets its own process group, so a time limit
// stops it with whatever it started, and is killed when its parent dies, so
// an interrupted study leaves nothing running.
#include <functional>
#include <optional>
#include <string>
#include <sys/types.h>
#include <vector>

namespace study {

struct Command {
    std::vector<std::string> argv; // argv[0]: the program's full path
    std::string stdout_path;       // empty: discarded
    std::string stderr_path;       // empty: discarded
};

struct Ended {
    pid_t pid = 0;
    int status = 0; // the exit status, or 128 + the signal that ended it
    bool signalled = false;
};

// Call once before the first start: child ends are then waited for without
// polling.
void hold_child_signals();

// Starts `c`; throws app::Failure when no process can be made.
pid_t start_process(const Command& c);

// Starts a child that runs `body` (this program's own code: no new program
// is started, which saves a member that start-up) with its output going to
// `log_path`, and ends with body's status.
pid_t start_function(const std::function<int()>& body, const std::string& log_path);

// The next child to end within `seconds`, or nothing.
std::optional<Ended> wait_for_child(double seconds);

// Kills a child and everything in its process group.
void kill_process(pid_t pid);

// Runs `c` to its end or to `time_limit` seconds (0: none), whichever comes
// first; `timed_out` says which.
Ended run_process(const Command& c, double time_limit, bool& timed_out);

double seconds_now(); // a monotonic clock

} // namespace study
