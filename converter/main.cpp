// result_converter: turns a results file into the input of a post-processor.
// Without arguments it asks its questions on the console; with arguments it
// takes them from the command line.
#include "common/app/program_main.hpp"
#include "common/records/records.hpp"
#include "converter/command_line.hpp"
#include "converter/dialogue_run.hpp"

int main(int argc, char** argv) {
    return app::program_main("result_converter", [&] {
        if (argc > 1) return conv::run_command_line(argc, argv);
        rec::OutChannel con = rec::console_out();
        rec::InFile in = rec::console_in();
        conv::run_dialogue(in, con);
        return 0;
    });
}
