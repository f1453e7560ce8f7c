#pragma once
// Fixed-column fields of the input data file: integers right-justified, reals
// in as many significant digits as the field holds, always with a decimal
// point (a few fields read digits without a point as implied decimals).
#include <string>

namespace build {

std::string int_field(long long value, int width);
std::string real_field(double value, int width);
// The value the solver will read back from real_field(value, width).
double as_written(double value, int width = 10);

// Short names for the record writers: an I field of `width` columns and an
// F10 field.
inline std::string I(long long value, int width) {
    return int_field(value, width);
}
inline std::string F(double value) {
    return real_field(value, 10);
}

} // namespace build
