/*
 * Turns seepage_solver's refusal of member 1's input data file into an error that points at what
 * the user wrote. The verdict is parsed for the input's line and columns, the template marker
 * there is found, and member 1's value for that parameter is formatted as the template would write
 * it. Every path ends in fail_at; a builder model is blamed on the study file's model table
 * instead.
 */
#include "study/input_blame.hpp"

#include "study/template_file.hpp"
#include "study/toml_table.hpp"

#include <cstdio>

namespace study {
namespace {

// Where the solver placed its complaint: "INPUT line N, columns A-B (...): what".
struct Place {
    int line = 0, first = 0, last = 0; // 0: not said
    std::string what;                  // the complaint itself
};

Place place_of(const std::string& verdict, const std::string& input) {
    Place p;
    p.what = verdict;
    const std::size_t at = verdict.find(input + " line ");
    if (at == std::string::npos) return p;
    const char* rest = verdict.c_str() + at + input.size();
    int used = 0;
    if (std::sscanf(rest, " line %d%n", &p.line, &used) != 1) return p;
    rest += used;
    if (std::sscanf(rest, ", columns %d-%d", &p.first, &p.last) != 2) p.first = p.last = 0;
    const std::size_t colon = verdict.find(": ", at);
    if (colon != std::string::npos) p.what = verdict.substr(colon + 2);
    return p;
}

// The marker of the solver's line and columns (any marker of the line when
// no columns were named); null when the line has none.
const Marker* marker_at(const Template& tpl, const Place& p) {
    for (const Marker& m : tpl.markers) {
        if (m.line != p.line) continue;
        // A marker spans column to column+width-1, so column 21 with width 10 covers 21-30, and
        // solver columns 25-27 overlap it.
        const bool overlaps = p.first == 0 || (m.column <= p.last && p.first < m.column + m.width);
        if (overlaps) return &m;
    }
    return nullptr;
}

std::string replaced(std::string text, const std::string& from, const std::string& to) {
    for (std::size_t at = text.find(from); at != std::string::npos; at = text.find(from, at))
        text.replace(at, from.size(), to), at += to.size();
    return text;
}

[[noreturn]] void refuse_template(const Study& s, const MemberTable& t, const std::string& input,
                                  const std::string& verdict) {
    const Template tpl = read_template(s.model.template_path);
    const Place p = place_of(verdict, input);
    const Marker* m = p.line > 0 ? marker_at(tpl, p) : nullptr;
    if (!m)
        fail_at(tpl.path, p.line, "",
                "member 1's input data file, filled in from this template, is refused by "
                "seepage_solver: " +
                    replaced(p.what, input, "the filled template"));
    std::size_t j = 0;
    while (j < t.names.size() && t.names[j] != m->name) ++j;
    std::string written = "?";
    // written stays "?" when the marker's name is not a parameter or the table has no rows;
    // otherwise it holds member 1's value, padded to the marker's width and then trimmed of
    // leading blanks.
    if (j < t.names.size() && !t.rows.empty())
        format_in_width(t.rows[0][j], m->width, s.parameters[j].integer, written);
    written.erase(0, written.find_first_not_of(' '));
    fail_at(tpl.path, m->line,
            "columns " + std::to_string(m->column) + "-" + std::to_string(m->column + m->width - 1),
            "~" + m->name + "~ of member 1 is written " + written + ", which seepage_solver " +
                "refuses: " + p.what);
}

} // namespace

void refuse_member_input(const Study& s, const MemberTable& t, const std::string& input,
                         const std::string& verdict) {
    // refuse_template is noreturn, so the builder-model message below is reached only when there
    // is no template.
    if (!s.model.template_path.empty()) refuse_template(s, t, input, verdict);
    fail_at(s.path, 0, "model",
            "member 1's input data file, built from " + s.model.builder_path +
                ", is refused by seepage_solver: " +
                replaced(verdict, input, "the built input data file"));
}

} // namespace study
