// seepage_solver: two-dimensional finite-element seepage analysis.
//
// Without arguments it runs its dialogue (the two file-name prompts) exactly
// as it always has; with arguments it takes its options from the command line
// and never reads standard input. Both fill one RunOptions and run the same
// engine; every failure leaves through app::program_main.
#include "common/app/failure.hpp"
#include "common/app/program_main.hpp"
#include "solver/control/command_line.hpp"
#include "solver/control/run_outcome.hpp"
#include "solver/control/solver_run.hpp"
#include "solver/control/start_up.hpp"

#include <functional>

namespace {

int dialogue() {
    rec::OutChannel con = rec::console_out();
    rec::InFile answers = rec::console_in();
    seep::write_banner(con);
    seep::RunOptions o;
    seep::ask_file_names(con, answers, o.input, o.listing);
    o.work_list = "WORK.LST";
    return seep::run_solver(o);
}

int command_line(int argc, const char* const* argv) {
    std::optional<seep::RunOptions> o = seep::parse_command_line(argc, argv);
    if (!o) return 0; // --help or --version
    if (o->dialogue_console) {
        rec::OutChannel con = rec::console_out();
        seep::write_banner(con);
    }
    return seep::run_solver(*o);
}

// A stop code closes the run with a sentence saying what it means; the
// dialogue also shows the bare code on the console, as it always has.
int explained_stops(bool dialogue_mode, const std::function<int()>& body) {
    try {
        return body();
    } catch (const rec::StopCode& stop) {
        if (dialogue_mode) {
            rec::OutChannel con = rec::console_out();
            rec::write_free(con, {stop.code});
            rec::flush(con);
        }
        throw app::Failure(rec::exit_status(stop), seep::stop_message(stop.code));
    }
}

} // namespace

int main(int argc, char** argv) {
    return app::program_main("seepage_solver", [&] {
        const bool dialogue_mode = argc <= 1;
        return explained_stops(
            dialogue_mode, [&] { return dialogue_mode ? dialogue() : command_line(argc, argv); });
    });
}
