/*
 * Turns a noted SIGINT or SIGTERM into the end of the run. The interruption is written to the
 * listing and to fort.110, and then an app::Failure is thrown carrying the signal's exit status.
 */
#include "solver/control/interruption.hpp"

#include "common/app/exit_status.hpp"
#include "common/app/failure.hpp"
#include "common/app/signal_watch.hpp"
#include "solver/control/listing.hpp"

#include <cstdio>

namespace seep {

int interrupt_signal() {
    return app::noted_signal();
}

std::string step_reached(const RunState& rs) {
    char buf[80];
    std::snprintf(buf, sizeof buf, "after step %d (TIME = %.5E)", rs.ISTEP, rs.TIME);
    return buf;
}

void stop_if_interrupted(Channels& ch, const std::string& reached) {
    const int sig = interrupt_signal();
    // Zero means no signal was noted, so the run goes on.
    if (sig == 0) return;
    const std::string why =
        std::string("run interrupted by ") + app::signal_name(sig) + " " + reached;
    // Both outputs are closed before the throw, so they record the interruption before the failure
    // leaves this function.
    write_analysis_error(ch, why);
    write_status(ch, true);
    throw app::Failure(app::signal_status(sig),
                       why + "; the outputs hold the records written up to there");
}

} // namespace seep
