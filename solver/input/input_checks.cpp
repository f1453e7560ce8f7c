/*
 * Range checks that the input readers apply to one field at a time. Each check returns quietly
 * when the field's integer value passes, and otherwise passes the field and a message to
 * rec::reject, which reports the record's position. Messages quote the value through shown, giving
 * the text as typed without its padding. require_node is require_in_range with bounds 1..NUMNP,
 * while require_nothing_after inspects the rest of the current input line rather than a value.
 */
#include "solver/input/input_checks.hpp"

#include "solver/input/controls.hpp"

namespace seep {

namespace {

std::string named(const rec::Field& f, std::string_view what) {
    return std::string(what) + " = " + shown(f);
}

} // namespace

std::string shown(const rec::Field& f) {
    // Trims blanks at both ends, so a field holding "   12  " is shown as 12; an all-blank field
    // is shown as the word blank.
    std::size_t a = f.text.find_first_not_of(' ');
    if (a == std::string::npos) return "blank";
    std::size_t b = f.text.find_last_not_of(' ');
    return f.text.substr(a, b - a + 1);
}

void require_in_range(const rec::InFile& in, const rec::Field& f, long long lo, long long hi,
                      std::string_view what, std::string_view limit) {
    // Both bounds are inclusive: with lo 0 and hi 99, 99 passes and 100 is rejected.
    if (f.i >= lo && f.i <= hi) return;
    std::string why =
        named(f, what) + " is outside " + std::to_string(lo) + ".." + std::to_string(hi);
    // An empty limit adds no parenthesis to the message.
    if (!limit.empty()) why += " (" + std::string(limit) + ")";
    rec::reject(in, f, why);
}

void require_at_most(const rec::InFile& in, const rec::Field& f, long long hi,
                     std::string_view what, std::string_view limit) {
    if (f.i <= hi) return;
    rec::reject(in, f,
                named(f, what) + " is above " + std::string(limit) + " = " + std::to_string(hi));
}

void require_at_least(const rec::InFile& in, const rec::Field& f, long long lo,
                      std::string_view what) {
    if (f.i >= lo) return;
    rec::reject(in, f, named(f, what) + " is below " + std::to_string(lo));
}

void require_node(const rec::InFile& in, const rec::Field& f, int numnp, std::string_view what) {
    require_in_range(in, f, 1, numnp, what, "NUMNP");
}

void require_count(const rec::InFile& in, const rec::Field& f, std::string_view what) {
    if (f.i >= 0) return;
    rec::reject(in, f, named(f, what) + " is negative");
}

void require_switch(const rec::InFile& in, const rec::Field& f, std::string_view what) {
    if (f.i == 0 || f.i == 1) return;
    rec::reject(in, f, named(f, what) + " must be 0 or 1");
}

void require_nothing_after(const rec::InFile& in, const rec::Field& last, int width,
                           std::string_view what, int rows) {
    // There is nothing to check when `last` has no column, was read from an earlier line, or
    // already ends at `width`. The 1-based last column is the 0-based start of the rest: a pair
    // ending at column 40 with width 80 leaves columns 41-80 to test.
    if (last.first <= 0 || last.line != in.line_no || last.last >= width) return;
    const std::size_t from = static_cast<std::size_t>(last.last);
    if (in.line.size() <= from) return;
    const std::string rest = in.line.substr(from, static_cast<std::size_t>(width) - from);
    const std::size_t at = rest.find_first_not_of(' ');
    if (at == std::string::npos) return;
    // The copy keeps the line of `last` but spans the unread columns, so the rejection points at
    // the extra text.
    rec::Field extra = last;
    extra.first = last.last + 1;
    extra.last = width;
    extra.text = rest;
    extra.item = "not read";
    rec::reject(in, extra,
                std::string(what) + " holds more than its " + std::to_string(rows) + " row" +
                    (rows == 1 ? "" : "s") + ": " + shown(extra) +
                    " follows the last pair read; raise the row count, or remove the values");
}

void require_solver(const rec::InFile& in, const rec::Field& f) {
    if (f.i >= 0 && f.i < kSolverChoices) return;
    std::string choices;
    for (const vocabulary::SolverName& s : vocabulary::solver_names) {
        // Each solver above 0 is preceded by a comma, except the one numbered kSolverChoices - 1,
        // which is preceded by " or ", giving a list such as 0 (...), 1 (...) or 2 (...).
        if (s.NSOLV > 0) choices += s.NSOLV + 1 == kSolverChoices ? " or " : ", ";
        choices += std::to_string(s.NSOLV) + " (" + std::string(s.words) + ")";
    }
    rec::reject(in, f, named(f, "NSOLV") + " must be " + choices);
}

} // namespace seep
