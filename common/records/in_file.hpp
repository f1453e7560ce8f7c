#pragma once
// Line access shared by the layout and free-form reads.
#include "common/records/records.hpp"

namespace rec {

// Consumes the next line into in.line (line end and a trailing '\r'
// removed); false at end of file.
bool next_line(InFile& in);

} // namespace rec
