/*
 * The outermost SignalWatch installs note_signal for SIGINT and SIGTERM and restores the saved
 * handlers when it goes; g_depth counts the nesting. The handler only stores the signal number,
 * and stop_if_signalled polls it and throws a Failure with status 130 or 143.
 */
#include "common/app/signal_watch.hpp"

#include "common/app/exit_status.hpp"
#include "common/app/failure.hpp"

#include <csignal>

namespace app {
namespace {

// volatile sig_atomic_t, so a value written by the handler is seen by noted_signal.
volatile std::sig_atomic_t g_signal = 0;
int g_depth = 0;

struct sigaction g_old_int, g_old_term;

extern "C" void note_signal(int sig) {
    // Resetting to SIG_DFL lets a second signal of the same kind end the process by the default
    // action.
    g_signal = sig;
    // The next one of its kind is not waited for.
    std::signal(sig, SIG_DFL);
}

void watch(int sig, struct sigaction& old) {
    struct sigaction sa {};
    sa.sa_handler = note_signal;
    sigemptyset(&sa.sa_mask);
    sa.sa_flags = SA_RESTART; // reads and writes under way go on to their end
    sigaction(sig, &sa, &old);
}

} // namespace

SignalWatch::SignalWatch() {
    // Only the outermost watch clears the note and installs handlers; inner ones just count.
    if (g_depth++ > 0) return;
    g_signal = 0;
    watch(SIGINT, g_old_int);
    watch(SIGTERM, g_old_term);
}

SignalWatch::~SignalWatch() {
    if (--g_depth > 0) return;
    sigaction(SIGINT, &g_old_int, nullptr);
    sigaction(SIGTERM, &g_old_term, nullptr);
}

int noted_signal() {
    return g_signal;
}

const char* signal_name(int sig) {
    // Any number other than SIGTERM is named SIGINT.
    return sig == SIGTERM ? "SIGTERM" : "SIGINT";
}

int signal_status(int sig) {
    return sig == SIGTERM ? kTerminated : kInterrupted;
}

void stop_if_signalled(const std::string& what) {
    const int sig = noted_signal();
    if (sig == 0) return;
    throw Failure(signal_status(sig),
                  std::string("interrupted by ") + signal_name(sig) + " " + what);
}

} // namespace app
