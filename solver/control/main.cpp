// seepage_solver: two-dimensional finite-element seepage analysis.
#include "solver/control/solver_run.hpp"

#include <cstdio>
#include <exception>
#include <stdexcept>
#include <string>

int main() {
    try {
        rec::InFile answers = rec::console_in();
        return seep::run_solver(answers);
    } catch (const rec::StopCode& stop) {
        static const rec::Layout kCode = rec::parse_layout("A");
        rec::OutChannel con = rec::console_out();
        rec::write(con, kCode, {std::to_string(stop.code)});
        return stop.code;
    } catch (const rec::PlainStop&) {
        return 0;
    } catch (const std::exception& e) {
        std::fflush(stdout);
        std::fprintf(stderr, "seepage_solver: %s\n", e.what());
        return 2;
    }
}
