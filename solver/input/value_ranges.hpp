#pragma once
// The allowed range of every control value, material value, table value,
// node code and file-list pool size, in one table. The readers refuse a value
// outside its range before the analysis starts, naming the file, line,
// columns, the value and the range; docs/input-format.md quotes the rows.
#include "common/records/records.hpp"

#include <span>
#include <string>
#include <string_view>

namespace seep {

struct ValueRange {
    const char* name;    // as messages name it: "IFLOW", "K-X"
    const char* where;   // record and columns: "control record 2, columns 21-25"
    double lo, hi;       // inclusive bounds of the value
    const char* allowed; // the range in words, as messages and the manual show it
    const char* note;    // when the range applies and what older files may keep
};

std::span<const ValueRange> value_ranges();

// The row named `name`; std::logic_error for a name the table lacks.
const ValueRange& value_range(std::string_view name);

bool in_range(const ValueRange& r, double value);

// Refuses `f` with its file, line and columns unless its value lies in the
// range named `name`; `whose` follows the name in the message (" of material 2").
void require_value(const rec::InFile& in, const rec::Field& f, std::string_view name,
                   std::string_view whose = {});

// The reason for refusing `f` under the range named `name`; empty when the
// value lies in it.
std::string range_fault(const rec::Field& f, std::string_view name, std::string_view whose = {});

} // namespace seep
