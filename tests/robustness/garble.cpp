/*
 * Builds damaged copies of an input file. place_of uses a Model's line map to find where one field
 * sits. with_field then rewrites only that field, or with_char rewrites one column, and every
 * other line is copied unchanged. named_at builds the message prefix that names the place. A
 * FieldPlace holds either a column range or a 1-based free-form value number, where free_index 0
 * means fixed columns. The edited line is always written back with a trailing newline, even when
 * the original had none.
 */
#include "tests/robustness/garble.hpp"

#include <stdexcept>

namespace robust {

namespace {

// Drops one trailing newline so the line can be edited and padded without the newline ending up
// inside it.
std::string body(const std::string& line) {
    return !line.empty() && line.back() == '\n' ? line.substr(0, line.size() - 1) : line;
}

// Blanks, commas and tabs all split values, so "1, 2" counts as two values.
bool separator(char c) {
    return c == ' ' || c == ',' || c == '\t';
}

// Start and end of value `index` (1-based) of a free-form line.
std::pair<std::size_t, std::size_t> token(const std::string& s, int index) {
    // Skips separators, then scans one value, repeating until the wanted one. For example, "5, 6
    // 7" with index 2 returns (3, 4).
    std::size_t a = 0;
    for (int k = 1;; ++k) {
        while (a < s.size() && separator(s[a])) ++a;
        std::size_t b = a;
        while (b < s.size() && !separator(s[b])) ++b;
        // Running past the last value leaves an empty span, which throws instead of returning a
        // bad range.
        if (a == b) throw std::logic_error("free-form line has too few values");
        if (k == index) return {a, b};
        a = b;
    }
}

} // namespace

FieldPlace place_of(const Model& m, const std::string& group, std::size_t nth, int field) {
    std::size_t seen = 0;
    for (std::size_t i = 0; i < m.lines.size(); ++i) {
        // Because of short-circuiting, seen only advances on lines of the wanted group, so the nth
        // match of that group is chosen.
        if (m.lines[i].group != group || seen++ != nth) continue;
        FieldPlace p;
        p.line = i;
        if (m.lines[i].layout == "free") {
            // field is 0-based and free_index 1-based, so field 0 becomes value 1.
            p.free_index = field + 1;
            return p;
        }
        const auto cols = field_columns(m.lines[i].layout);
        // at() throws std::out_of_range when the layout has fewer fields than asked for.
        p.first = cols.at(static_cast<std::size_t>(field)).first;
        p.last = cols.at(static_cast<std::size_t>(field)).second;
        return p;
    }
    throw std::logic_error(m.name + " model has no line " + std::to_string(nth) + " of " + group);
}

std::string with_field(const std::vector<std::string>& lines, const FieldPlace& p,
                       const std::string& text) {
    std::string all;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        if (i != p.line) {
            all += lines[i];
            continue;
        }
        std::string s = body(lines[i]);
        if (p.free_index > 0) {
            const auto [a, b] = token(s, p.free_index);
            // In a free-form record the new text may be longer or shorter than the old value; no
            // width check applies.
            s.replace(a, b - a, text);
        } else {
            // Field width; for example, columns 11-20 give w = 10.
            const auto w = static_cast<std::size_t>(p.last - p.first + 1);
            if (text.size() > w) throw std::logic_error("\"" + text + "\" does not fit its field");
            // A short line is padded out to the field's last column so replace stays inside the
            // string. Text "7" in a 10-wide field becomes nine blanks and "7".
            if (s.size() < static_cast<std::size_t>(p.last)) s.resize(p.last, ' ');
            s.replace(p.first - 1, w, std::string(w - std::min(w, text.size()), ' ') + text);
        }
        all += s + "\n";
    }
    return all;
}

std::string with_char(const std::vector<std::string>& lines, std::size_t line, int col, char c) {
    std::string all;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        if (i != line) {
            all += lines[i];
            continue;
        }
        std::string s = body(lines[i]);
        // col is 1-based and the line is padded up to it, so col must be at least 1.
        if (s.size() < static_cast<std::size_t>(col)) s.resize(col, ' ');
        s[col - 1] = c;
        all += s + "\n";
    }
    return all;
}

std::string named_at(const FieldPlace& p) {
    // p.line is 0-based and is printed 1-based. A free-form place has no columns, so its prefix
    // ends with ":".
    std::string s = "IN.DAT line " + std::to_string(p.line + 1);
    if (p.free_index > 0) return s + ":";
    return s + ", columns " + std::to_string(p.first) + "-" + std::to_string(p.last) + " (";
}

} // namespace robust
