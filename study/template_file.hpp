#pragma once
// A template: a copy of an input data file in which a field is replaced by a
// marker, `~name~` padded with blanks inside the tildes to the field's width
// (for instance `~  k     ~` for a 10-column field). Each member's input is
// the template with every marker replaced by the member's value, right-aligned
// in the marker's width with as many significant digits as fit.
//
// A marker must lie within one field of the record. Every field of the input
// data file is 5 or 10 columns wide and starts at column 1, 6, 11, ...; a
// marker that is not 5 or 10 columns wide or does not start on that grid
// would run across a field boundary and is refused. (A 10-column marker over
// two neighbouring 5-column fields keeps to the grid and cannot be told apart
// from one 10-column field without knowing the record's layout.)
#include "study/study.hpp"

#include <string>
#include <vector>

namespace study {

struct Marker {
    std::string name;
    int line = 0;   // 1-based
    int column = 0; // of the opening tilde, 1-based
    int width = 0;  // tilde to tilde
};

struct Template {
    std::string path;
    std::vector<std::string> lines;
    std::vector<Marker> markers; // in file order
};

// Reads and scans a template; a malformed marker is an error naming the
// template, its line and columns.
Template read_template(const std::string& path);

// Refuses a marker that names no parameter of the study and a parameter no
// marker names.
void check_markers(const Template& t, const Study& s);

// `v` right-aligned in `width` columns with as many significant digits as
// fit, always with a decimal point or an exponent unless `integer`; false
// when no form of it fits.
bool format_in_width(double v, int width, bool integer, std::string& out);

// The filled file text. `values[i]` goes to the markers of `names[i]`; a
// value that cannot fit is an error naming the marker and its width.
std::string fill_template(const Template& t, const std::vector<std::string>& names,
                          const std::vector<double>& values, const std::vector<bool>& integer);

} // namespace study
