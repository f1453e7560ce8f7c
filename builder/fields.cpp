/*
 * Formats integers and reals right-justified in fixed widths and throws app::Failure when a value
 * cannot fit. as_written parses a formatted real back, so callers can use the exact value the
 * solver will read.
 */
#include "builder/fields.hpp"

#include "common/app/failure.hpp"

#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace build {

std::string int_field(long long value, int width) {
    std::string s = std::to_string(value);
    // 12345 in width 4 is refused; 42 in width 5 gives "   42".
    if (static_cast<int>(s.size()) > width)
        throw app::Failure(app::kBadInput, "the number " + s + " does not fit in " +
                                               std::to_string(width) + " columns");
    return std::string(width - s.size(), ' ') + s;
}

namespace {
// %G with `digits` significant digits, with a decimal point added where it
// has none ("1E-05" -> "1.E-05", "12" -> "12.").
std::string with_point(double value, int digits) {
    char buf[400];
    std::snprintf(buf, sizeof buf, "%.*G", digits, value);
    std::string s = buf;
    // Without a point, one is placed before the exponent, or at the end when there is no exponent.
    if (s.find('.') == std::string::npos) {
        const std::size_t e = s.find('E');
        if (e == std::string::npos)
            s += '.';
        else
            s = s.substr(0, e) + "." + s.substr(e);
    }
    return s;
}
} // namespace

std::string real_field(double value, int width) {
    // NaN and infinities are refused before any formatting.
    if (!std::isfinite(value))
        throw app::Failure(app::kBadInput, "a value to be written is not a finite number");
    // The most digits are tried first, one fewer each time. For 1/3 in width 10, 9 digits give
    // "0.333333333" (11 characters); 8 digits give "0.33333333", which fits.
    for (int digits = width - 1; digits >= 1; --digits) {
        const std::string s = with_point(value, digits);
        if (static_cast<int>(s.size()) <= width) return std::string(width - s.size(), ' ') + s;
    }
    throw app::Failure(app::kBadInput, "the number " + std::to_string(value) + " does not fit in " +
                                           std::to_string(width) + " columns");
}

double as_written(double value, int width) {
    return std::strtod(real_field(value, width).c_str(), nullptr);
}

} // namespace build
