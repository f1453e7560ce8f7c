// seepage_solver: two-dimensional finite-element seepage analysis.
#include "solver/control/solver_run.hpp"

#include <cstdio>
#include <exception>
#include <stdexcept>

int main() {
    try {
        rec::InFile answers = rec::console_in();
        return seep::run_solver(answers);
    } catch (const rec::StopCode& stop) {
        rec::OutChannel con = rec::console_out();
        rec::write_free(con, {stop.code});
        return rec::exit_status(stop);
    } catch (const rec::PlainStop&) {
        // The solver's one plain stop refuses a run whose matrix cannot go to
        // the scratch files; like MEMORY OVER it tells scripts nothing ran.
        return 1;
    } catch (const std::exception& e) {
        std::fflush(stdout);
        std::fprintf(stderr, "seepage_solver: %s\n", e.what());
        return 2;
    }
}
