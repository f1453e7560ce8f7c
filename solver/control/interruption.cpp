#include "solver/control/interruption.hpp"

#include "common/app/exit_status.hpp"
#include "common/app/failure.hpp"
#include "solver/control/listing.hpp"

#include <csignal>
#include <cstdio>

namespace seep {
namespace {

volatile std::sig_atomic_t g_signal = 0;

struct sigaction g_old_int, g_old_term;

extern "C" void note_signal(int sig) {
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

const char* signal_name(int sig) {
    return sig == SIGTERM ? "SIGTERM" : "SIGINT";
}

int exit_status_of(int sig) {
    return sig == SIGTERM ? app::kTerminated : app::kInterrupted;
}

} // namespace

InterruptWatch::InterruptWatch() {
    g_signal = 0;
    watch(SIGINT, g_old_int);
    watch(SIGTERM, g_old_term);
}

InterruptWatch::~InterruptWatch() {
    sigaction(SIGINT, &g_old_int, nullptr);
    sigaction(SIGTERM, &g_old_term, nullptr);
}

int interrupt_signal() {
    return g_signal;
}

std::string step_reached(const RunState& rs) {
    char buf[80];
    std::snprintf(buf, sizeof buf, "after step %d (TIME = %.5E)", rs.ISTEP, rs.TIME);
    return buf;
}

void stop_if_interrupted(Channels& ch, const std::string& reached) {
    const int sig = interrupt_signal();
    if (sig == 0) return;
    const std::string why = std::string("run interrupted by ") + signal_name(sig) + " " + reached;
    write_analysis_error(ch, why);
    write_status(ch, true);
    throw app::Failure(exit_status_of(sig),
                       why + "; the outputs hold the records written up to there");
}

} // namespace seep
