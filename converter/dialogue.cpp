#include "converter/dialogue.hpp"

#include "converter/title.hpp"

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

std::string fourth_name_of_work_list() {
    static const rec::Layout kName = rec::parse_layout("A20");
    rec::InFile list = rec::open_in("WORK.LST");
    for (int k = 0; k < 3; ++k) rec::read(list, kName);
    return rec::file_name(rec::read(list, kName).s(0));
}

} // namespace

void say(Console& c, std::string_view text) {
    static const rec::Layout kText = rec::parse_layout("A");
    rec::write(c.out, kText, {text});
}

int ask_number(Console& c) {
    say(c, kPrompt);
    rec::flush(c.out);
    return rec::read_free(c.in, "I").i(0);
}

std::string ask_name(Console& c) {
    static const rec::Layout kName = rec::parse_layout("A20");
    rec::flush(c.out);
    return rec::file_name(rec::read(c.in, kName).s(0));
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
    for (;;) {
        const int answer = ask_number(c);
        if (answer == 0 || answer == 1) return;
    }
}

std::string choose_results_file(Console& c) {
    say_all(c, {"", "", "    +--------------------------------------------+",
                "    | You can choose the file to transform.      |",
                "    |   Which is your choice?                    |",
                "    |                                            |",
                "    |   0:  the 4th file in WORK.LST             |",
                "    |   1:  input the file-name.                 |",
                "    +--------------------------------------------+", ""});
    for (;;) {
        const int answer = ask_number(c);
        if (answer == 0) return fourth_name_of_work_list();
        if (answer == 1) {
            say(c, "  INPUT the File Name. ");
            return ask_name(c);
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
    rec::write_free(c.out, {kNodes, h.NUMNP, kElements, h.NUMEL});
    say_all(c, {"", kDataOk, ""});
    if (ask_number(c) != 0) throw rec::StopCode{1111};
}

int ask_target(Console& c, int& IHEAD) {
    say_all(c, {"  Select data-Transfer type", "        RESTART  DATA ------- 1",
                "        TECPLOT  DATA ------- 2", "        FEMAP    DATA ------- 3",
                "        MicroAVS DATA ------- 4", "        PLOTIQ   DATA ------- 5",
                "        INTERP   DATA ------- 6"});
    const int answer = ask_number(c);
    if (answer == 1) {
        say(c, "  Set Head-style  pres./0 total/1");
        IHEAD = ask_number(c);
    }
    return answer;
}

int ask_step(Console& c) {
    say_all(c, {" Input your interest\tNo. OF TIME STEP",
                "   If input (<0) No., All time step avairable ",
                "   If input (0) No., Final time step avairable "});
    return ask_number(c);
}

std::string ask_file(Console& c, std::string_view prompt) {
    blank_line(c);
    say(c, prompt);
    return ask_name(c);
}

void say_goodbye(Console& c) {
    say_all(c, {"", "", "   <<<<<  OK! OK!  NORMAL TERMINATION  >>>>> "});
    blank_line(c);
    rec::flush(c.out);
}

} // namespace conv
