/*
 * Reads a template line by line, finds each ~name~ marker and checks that it fills exactly one 5-
 * or 10-column field. It then checks the markers against the study's parameters and writes a
 * member's values into a copy of the lines. Values are right-aligned in the marker's width with
 * the most significant digits that fit. Errors name the template, the line and the columns through
 * fail_at.
 */
#include "study/template_file.hpp"

#include "study/csv.hpp"
#include "study/toml_table.hpp"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <set>

namespace study {
namespace {

constexpr int kGrid = 5; // every field starts at 1 + 5k and is 5 or 10 wide

std::string columns(const Marker& m) {
    // For instance column 11 with width 10 gives "columns 11-20".
    return "columns " + std::to_string(m.column) + "-" + std::to_string(m.column + m.width - 1);
}

[[noreturn]] void refuse(const std::string& path, const Marker& m, const std::string& what) {
    fail_at(path, m.line, columns(m), what);
}

Marker scan_marker(const std::string& path, const std::string& text, int line, std::size_t open) {
    Marker m;
    m.line = line;
    m.column = static_cast<int>(open) + 1;
    const std::size_t close = text.find('~', open + 1);
    if (close == std::string::npos) {
        // With no closing tilde the width runs to the end of the line, so the message's columns
        // cover the rest of the line.
        m.width = static_cast<int>(text.size() - open);
        refuse(path, m, "a marker opened with '~' is not closed on its line");
    }
    m.width = static_cast<int>(close - open + 1);
    const std::string inside = text.substr(open + 1, close - open - 1);
    // The blanks that pad a marker to its field's width are trimmed: "~  k     ~" gives the name k
    // with width 10.
    const std::size_t b = inside.find_first_not_of(' '), e = inside.find_last_not_of(' ');
    if (b == std::string::npos) refuse(path, m, "the marker '" + inside + "' names nothing");
    m.name = inside.substr(b, e - b + 1);
    if (m.name.find(' ') != std::string::npos)
        refuse(path, m, "the marker '~" + inside + "~' holds a blank inside its name");
    // An opening tilde at column 11 with width 10 passes, since (11 - 1) % 5 == 0; the same marker
    // opening at column 12 fails.
    const bool on_grid = (m.column - 1) % kGrid == 0 && (m.width == 5 || m.width == 10);
    if (!on_grid)
        refuse(path, m,
               "the marker ~" + m.name +
                   "~ does not fill one field: the fields of an input data file are 5 or 10 "
                   "columns wide and start at columns 1, 6, 11, ...");
    return m;
}

// The shortest precision that gives `v` back exactly bounds the digits tried.
int exact_digits(double v) {
    char buf[40];
    // Tries 1 to 16 significant digits until the printed text reads back as the same double; 17
    // digits are enough for any double. For instance 0.1 stops at 1.
    for (int p = 1; p < 17; ++p) {
        std::snprintf(buf, sizeof buf, "%.*G", p, v);
        if (std::strtod(buf, nullptr) == v) return p;
    }
    return 17;
}

} // namespace

Template read_template(const std::string& path) {
    Template t;
    t.path = path;
    if (!read_lines(path, t.lines)) fail_at(path, 0, "", "cannot read the template");
    for (std::size_t i = 0; i < t.lines.size(); ++i) {
        const std::string& text = t.lines[i];
        for (std::size_t at = text.find('~'); at != std::string::npos;) {
            const Marker m = scan_marker(path, text, static_cast<int>(i + 1), at);
            t.markers.push_back(m);
            // at + width lies just past the closing tilde, so that tilde is not taken as the
            // opening of another marker.
            at = text.find('~', at + static_cast<std::size_t>(m.width));
        }
    }
    return t;
}

void check_markers(const Template& t, const Study& s) {
    std::set<std::string> used;
    for (const Marker& m : t.markers) {
        bool known = false;
        for (const Parameter& p : s.parameters) known = known || p.name == m.name;
        if (!known)
            refuse(t.path, m, "the marker ~" + m.name + "~ names no parameter of " + s.path);
        used.insert(m.name);
    }
    // Checked both ways: a marker must name a parameter, and each parameter must appear in some
    // marker, that error pointing at the parameter's line in the study file.
    for (const Parameter& p : s.parameters)
        if (!used.contains(p.name))
            fail_at(s.path, p.line, "parameters." + p.name,
                    "the parameter is used by no marker ~" + p.name + "~ of " + t.path);
}

bool format_in_width(double v, int width, bool integer, std::string& out) {
    char buf[48];
    if (integer) {
        // Rounded with nearbyint in the current rounding mode, which by default rounds halves to
        // even: 2.5 is written as 2.
        std::snprintf(buf, sizeof buf, "%.0f", std::nearbyint(v));
        out = buf;
    } else {
        out.clear();
        // Starts from the exact precision and drops digits until the text fits: 3.14159 in width 5
        // tries "3.14159" and "3.1416" and settles on "3.142".
        for (int p = exact_digits(v); p >= 1 && out.empty(); --p) {
            std::snprintf(buf, sizeof buf, "%.*G", p, v);
            std::string s = buf;
            // A real field without a point may read with implied decimals.
            if (s.find_first_of(".E") == std::string::npos) s += ".";
            if (static_cast<int>(s.size()) <= width) out = s;
        }
    }
    // A whole number can still be too wide, as 123456 in a width of 5, and a real number may have
    // no form that fits.
    if (out.empty() || static_cast<int>(out.size()) > width) return false;
    out.insert(0, static_cast<std::size_t>(width) - out.size(), ' ');
    return true;
}

std::string fill_template(const Template& t, const std::vector<std::string>& names,
                          const std::vector<double>& values, const std::vector<bool>& integer) {
    std::vector<std::string> lines = t.lines;
    for (const Marker& m : t.markers) {
        // The first parameter of that name; i indexes names, values and integer alike, and the
        // check below covers vectors of unequal length.
        const std::size_t i =
            static_cast<std::size_t>(std::find(names.begin(), names.end(), m.name) - names.begin());
        if (i >= names.size() || i >= values.size() || i >= integer.size())
            refuse(t.path, m, "the marker ~" + m.name + "~ names no parameter");
        std::string text;
        if (!format_in_width(values[i], m.width, integer[i], text))
            refuse(t.path, m,
                   "the value " + csv_number(values[i]) + " of ~" + m.name +
                       "~ does not fit in its width of " + std::to_string(m.width) + " columns");
        // Exactly width characters are replaced, so the line keeps its length and the other
        // markers' columns stay right whatever order they are filled in.
        lines[static_cast<std::size_t>(m.line - 1)].replace(
            static_cast<std::size_t>(m.column - 1), static_cast<std::size_t>(m.width), text);
    }
    std::string out;
    // Each line, the last included, ends with a newline.
    for (const std::string& l : lines) out += l + "\n";
    return out;
}

} // namespace study
