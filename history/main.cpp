// history_extractor: without arguments the console dialogue, with arguments
// the command line; the run after either is the same.
#include "common/app/program_main.hpp"
#include "common/records/records.hpp"
#include "history/command_line.hpp"
#include "history/dialogue.hpp"
#include "history/run.hpp"

int main(int argc, char** argv) {
    return app::program_main("history_extractor", [&] {
        if (argc <= 1) {
            rec::InFile console = rec::console_in();
            rec::OutChannel out = rec::console_out();
            const history::Options o = history::ask_options(console, out);
            rec::flush(out);
            return history::run_history(o);
        }
        const auto o = history::parse_command_line(argc, argv);
        return o ? history::run_history(*o) : 0;
    });
}
