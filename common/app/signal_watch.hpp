#pragma once
// Ctrl-C (SIGINT) and a polite kill (SIGTERM) while a program writes its
// outputs. The handler only notes the signal; the program looks at the note
// where its outputs are whole, and stops there the way any other failure
// does (its partial and private files removed), with the status a shell
// gives such an end (130, 143). A second signal of the same kind ends the
// program at once, for a user who will not wait.
#include <string>

namespace app {

// Watches for SIGINT and SIGTERM while it lives and puts the earlier
// handlers back when it goes. Watches may nest (a program that runs another
// program's engine in its own process): the outermost one installs and
// restores, and a signal noted under it stays noted for all.
class SignalWatch {
  public:
    SignalWatch();
    SignalWatch(const SignalWatch&) = delete;
    SignalWatch& operator=(const SignalWatch&) = delete;
    ~SignalWatch();
};

// The signal received since the outermost watch began, or 0.
int noted_signal();

// "SIGINT" or "SIGTERM".
const char* signal_name(int sig);

// kInterrupted (130) or kTerminated (143).
int signal_status(int sig);

// When a signal was noted, throws Failure with its status: "interrupted by
// SIGINT <what>".
void stop_if_signalled(const std::string& what);

} // namespace app
