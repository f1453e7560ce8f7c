#pragma once
// The input edits of numeric fields. Blanks inside a field are ignored, as
// in the card-image files these programs read.
#include <string_view>

namespace rec {

enum class ParseStatus { Ok, NotANumber, OutOfRange };

// Iw: an optional sign and digits; all blank is 0. The value must fit in
// 32 bits, the width of every integer of the system.
ParseStatus parse_int_field(std::string_view text, long long& value);

// Fw.d / Ew.d: sign, digits with an optional point, an optional exponent
// (E, D, Q or a bare sign, then digits). Without a point the last d digits
// are decimals. All blank is 0.0.
ParseStatus parse_real_field(std::string_view text, int d, double& value);

} // namespace rec
