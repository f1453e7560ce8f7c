#pragma once
// A builder model's own text with some of its values replaced: the study's
// member copies keep the user's comments, key order, spacing and the way
// every untouched value is written. toml++ says where each value stands
// (line and column of its first and last character); the new text goes
// exactly there, whatever form the key was given in (a [table], a dotted key
// or an inline table).
#include <string>
#include <toml++/toml.h>
#include <vector>

namespace study {

struct ValueEdit {
    const toml::node* value = nullptr; // a value of the table parsed from the text
    std::string text;                  // what it becomes, as TOML
};

// `text` with each edit's value replaced by its new text. The edits must name
// distinct values of `text`'s own parse.
std::string edit_values(const std::string& text, std::vector<ValueEdit> edits);

// The shortest form that reads back as the same double (std::to_chars), with
// ".0" added where TOML would otherwise read a whole number: 0.00439087537,
// 1e-05, 2.0.
std::string toml_float(double v);

// A TOML basic string: quoted, with quotes, backslashes and control
// characters escaped.
std::string toml_string(const std::string& s);

} // namespace study
