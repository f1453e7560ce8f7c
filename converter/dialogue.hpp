#pragma once
// The console questions of result_converter, in the order they are asked.
#include "common/records/records.hpp"
#include "common/results/results_file.hpp"
#include "converter/options.hpp"
#include "converter/target.hpp"

#include <string>
#include <string_view>

namespace conv {

struct Console {
    rec::InFile& in;
    rec::OutChannel& out;
};

// One text line on the console, exactly as given ("" gives an empty line).
void say(Console& c, std::string_view text);
// "  INPUT No. ? =" and an integer answer.
int ask_number(Console& c);
// One line, taken whole; blanks around it dropped.
std::string ask_name(Console& c);

// Banner and its question (answers other than 0 and 1 ask again).
void greet(Console& c);
// The file choice: WORK.LST's fourth name or a typed one, into opt.results
// (and opt.work_list when the list named it).
void choose_results_file(Console& c, Options& opt);
// Title and model size; any answer but 0 stops with code 1111.
void confirm_model(Console& c, const results::Header& h);
// The target menu; an answer outside it throws app::Failure.
const TargetKind& ask_target(Console& c);
// Restart data's head style; an answer other than 0 or 1 throws app::Failure.
int ask_head_style(Console& c);
// The step question; returns NSEL.
int ask_step(Console& c);
// A blank line, the prompt, and a file name.
std::string ask_file(Console& c, std::string_view prompt);
void say_goodbye(Console& c);

} // namespace conv
