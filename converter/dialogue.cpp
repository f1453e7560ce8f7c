/*
 * Writes result_converter's console dialogue as text records and reads answers as free-format
 * integers or whole lines. say and ask_number underlie every question, and ask_number flushes the
 * output before it reads so that the prompt appears first. greet and choose_results_file ask again
 * until an answer is accepted, while ask_target and ask_head_style throw app::Failure at once.
 * confirm_model stops the run with code 1111 on any answer but 0.
 */
#include "converter/dialogue.hpp"

#include "common/app/failure.hpp"
#include "common/app/work_list.hpp"
#include "converter/target_table.hpp"
#include "converter/title.hpp"

#include <optional>
#include <string>

namespace conv {

namespace {

constexpr std::string_view kPrompt = "  INPUT No. ? =";

void say_all(Console& c, std::initializer_list<std::string_view> lines) {
    for (std::string_view l : lines) say(c, l);
}

// A free-form line with no values: a single blank.
void blank_line(Console& c) {
    rec::write_free(c.out, std::span<const rec::Value>{});
}

// "        RESTART  DATA ------- 1": the label is 8 characters wide.
std::string menu_line(const TargetKind& t) {
    return "        " + std::string(t.label) + " DATA ------- " + std::to_string(t.menu);
}

} // namespace

void say(Console& c, std::string_view text) {
    // The layout is parsed once; its single A field writes the whole text as one record line.
    static const rec::Layout kText = rec::parse_layout("A");
    rec::write(c.out, kText, {text});
}

int ask_number(Console& c) {
    say(c, kPrompt);
    rec::flush(c.out);
    // Only the first integer of the answer line is used.
    return rec::read_free(c.in, "I").i(0);
}

std::string ask_name(Console& c) {
    rec::flush(c.out);
    const std::optional<std::string> line = rec::read_line(c.in);
    // When the console input ends here, the record is rejected instead of an empty name being
    // returned.
    if (!line) rec::reject(c.in, "the console input ends where a file name was expected");
    return app::trim_name(*line);
}

void greet(Console& c) {
    say_all(c, {"", "", "    **********************************************",
                "    * This program is for SEEPLINE.              *",
                "    *  It uses the 4th file in WORK.LST          *",
                "    *  result_converter of the SEEPLINE suite    *",
                "    *   NUMNP= upto 444444                       *",
                "    *   NUMEL= upto 444444                       *",
                "    *--------------------------------------------*",
                "    *                               Yes/0  No/1  *",
                "    **********************************************", ""});
    // Either accepted answer goes on; the banner question has no other effect.
    for (;;) {
        const int answer = ask_number(c);
        if (answer == 0 || answer == 1) return;
    }
}

void choose_results_file(Console& c, Options& opt) {
    say_all(c, {"", "", "    +--------------------------------------------+",
                "    | You can choose the file to transform.      |",
                "    |   Which is your choice?                    |",
                "    |                                            |",
                "    |   0:  the 4th file in WORK.LST             |",
                "    |   1:  input the file-name.                 |",
                "    +--------------------------------------------+", ""});
    for (;;) {
        const int answer = ask_number(c);
        if (answer == 0) {
            // Recording WORK.LST in work_list lets the driver refuse to overwrite it; the
            // typed-name branch leaves work_list empty.
            opt.work_list = "WORK.LST";
            opt.results = app::read_work_list(opt.work_list).results;
            return;
        }
        if (answer == 1) {
            say(c, "  INPUT the File Name. ");
            opt.results = ask_name(c);
            return;
        }
    }
}

void confirm_model(Console& c, const results::Header& h) {
    // "Total number of nodes", "  Total number of elements" (ideographic blank after each).
    static constexpr std::string_view kNodes = "\x90\xdf\x93\x5f\x91\x8d\x90\x94\x81\x40";
    static constexpr std::string_view kElements =
        "\x20\x20\x97\x76\x91\x66\x91\x8d\x90\x94\x81\x40";
    // "Data OK?  Y/0  N/1" in full-width characters.
    static constexpr std::string_view kDataOk =
        "               "
        "\x83\x66\x81\x7c\x83\x5e\x81\x7c\x82\x6e\x82\x6a\x81\x48\x81\x40\x82\x78\x81\x5e\x82"
        "\x4f\x81\x40\x82\x6d\x81\x5e\x82\x50";
    say(c, title80(h.title));
    // The node and element counts go out as one free-format record, each after its label.
    rec::write_free(c.out, {kNodes, h.NUMNP, kElements, h.NUMEL});
    say_all(c, {"", kDataOk, ""});
    if (ask_number(c) != 0) throw rec::StopCode{1111};
}

const TargetKind& ask_target(Console& c) {
    say(c, "  Select data-Transfer type");
    for (const TargetKind& t : target_kinds()) say(c, menu_line(t));
    const int answer = ask_number(c);
    // target_by_menu returns null for a number that no target carries; the message gives the last
    // target's menu number as the top of the range.
    const TargetKind* t = target_by_menu(answer);
    if (!t)
        throw app::Failure(app::kBadInput, "the answer " + std::to_string(answer) +
                                               " is not in the menu of targets (1 to " +
                                               std::to_string(target_kinds().back().menu) + ")");
    return *t;
}

int ask_head_style(Console& c) {
    say(c, "  Set Head-style  pres./0 total/1");
    const int IHEAD = ask_number(c);
    // Only 0 and 1 pass; unlike greet, a wrong answer is not asked again.
    if (IHEAD != 0 && IHEAD != 1)
        throw app::Failure(app::kBadInput, "the head style " + std::to_string(IHEAD) +
                                               " is neither 0 (pressure) nor 1 (total)");
    return IHEAD;
}

int ask_step(Console& c) {
    say_all(c, {" Input your interest\tNo. OF TIME STEP",
                "   If input (<0) No., All time step avairable ",
                "   If input (0) No., Final time step avairable "});
    // The raw answer is returned unchecked: a negative number means every step and 0 the final
    // one, as the prompt says, and choice_of_answer interprets it.
    return ask_number(c);
}

std::string ask_file(Console& c, std::string_view prompt) {
    blank_line(c);
    say(c, prompt);
    // ask_name takes the whole line, so blanks inside a name are kept and only those around it are
    // dropped.
    return ask_name(c);
}

void say_goodbye(Console& c) {
    say_all(c, {"", "", "   <<<<<  OK! OK!  NORMAL TERMINATION  >>>>> "});
    // The output is flushed last so that the closing lines reach the console before the run
    // returns.
    blank_line(c);
    rec::flush(c.out);
}

} // namespace conv
