#pragma once
// The output edits of single values, appended to a line under construction.
// They never allocate beyond the growth of `out`.
#include <string>
#include <string_view>

namespace rec {

void put_int(std::string& out, long long v, int w);
// Fw.d under scale factor k (the value shows multiplied by 10^k).
void put_fixed(std::string& out, double v, int w, int d, int k);
// Ew.d / Dw.d under scale factor k; `letter` is 'E' or 'D'.
void put_expo(std::string& out, double v, int w, int d, int k, char letter);
// Aw (w > 0) or A (w = 0).
void put_text(std::string& out, std::string_view s, int w);
void put_stars(std::string& out, int w);

// Free-form numbers: plain integers; reals in their shortest round-trip
// digits (of the float when `single`), always with a point or an exponent.
void put_free_int(std::string& out, long long v);
void put_free_real(std::string& out, double v, bool single);

} // namespace rec
