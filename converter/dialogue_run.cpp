#include "converter/dialogue_run.hpp"

#include "converter/dialogue.hpp"
#include "converter/driver.hpp"

namespace conv {

namespace {

// The questions after the model's confirmation. Every answer is checked as it
// is given, so a wrong one ends the run before any output exists.
void ask_conversion(Console& c, Options& opt) {
    opt.target = &ask_target(c);
    const unsigned q = opt.target->questions;
    if (q & kHeadStyle) opt.IHEAD = ask_head_style(c);
    if (q & kInputData)
        opt.input_data = ask_file(c, "  INPUT File Name of INPUT DATA (blank: no moisture)");
    opt.output = ask_file(c, "  INPUT Output File Name");
    if (q & kPointFile) opt.points = ask_file(c, "  INPUT File Name of POINT DATA");
    opt.steps = choice_of_answer(ask_step(c));
}

} // namespace

void run_dialogue(rec::InFile& console, rec::OutChannel& con) {
    Console c{console, con};
    Options opt;
    greet(c);
    choose_results_file(c, opt);
    Model m = open_model(opt.results);
    confirm_model(c, m.h);
    ask_conversion(c, opt);
    convert(m, opt);
    say_goodbye(c);
}

} // namespace conv
