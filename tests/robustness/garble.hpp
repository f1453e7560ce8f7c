#pragma once
// Damaging one field of one line of an input data file.
#include "tests/robustness/robust_models.hpp"

#include <string>
#include <vector>

namespace robust {

// Where a field lies on its line: columns for a fixed layout, the value's
// position for a free-form record.
struct FieldPlace {
    std::size_t line = 0; // 0-based
    int first = 0, last = 0;
    int free_index = 0; // 1-based value number of a free-form record, else 0
};

// Field `field` (0-based) of the `nth` line (0-based) of group `group`.
FieldPlace place_of(const Model& m, const std::string& group, std::size_t nth, int field);

// The file text with the field replaced by `text` (right-justified in a fixed
// field, in place of the value in a free-form record).
std::string with_field(const std::vector<std::string>& lines, const FieldPlace& p,
                       const std::string& text);

// The same text with the single character at column `col` (1-based) of line
// `line` replaced by `c`; the line is padded with blanks when shorter.
std::string with_char(const std::vector<std::string>& lines, std::size_t line, int col, char c);

// The message prefix that names a fixed field: "IN.DAT line 7, columns 1-10 (".
std::string named_at(const FieldPlace& p);

} // namespace robust
