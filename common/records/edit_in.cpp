/*
 * Parses integer and real fields of fixed-format records. Both first pack the field without its
 * blanks into a 300-character buffer, and a longer field is NotANumber. Integers are accumulated
 * by hand and checked against the 32-bit range. Reals are rebuilt as a decimal string with an
 * explicit exponent, apply the implied decimals d when no point is written, and are converted by
 * from_chars for correct rounding.
 */
#include "common/records/edit_in.hpp"

#include <charconv>
#include <climits>
#include <cmath>
#include <string>

namespace rec {
namespace {

bool blank(char c) {
    return c == ' ' || c == '\t';
}
bool digit(char c) {
    return c >= '0' && c <= '9';
}

// The field without its blanks, in a small reusable buffer.
struct Packed {
    char text[300];
    std::size_t n = 0;
    bool too_long = false;
};

void pack(std::string_view field, Packed& p) {
    for (const char c : field) {
        if (blank(c)) continue;
        // The buffer is full and another non-blank character has arrived.
        if (p.n == sizeof p.text) {
            p.too_long = true;
            return;
        }
        p.text[p.n++] = c;
    }
}

} // namespace

ParseStatus parse_int_field(std::string_view text, long long& value) {
    Packed p;
    pack(text, p);
    if (p.too_long) return ParseStatus::NotANumber;
    std::size_t i = 0;
    bool neg = false;
    // A lone sign leaves no digits and gives 0, like an all-blank field.
    if (i < p.n && (p.text[i] == '+' || p.text[i] == '-')) neg = p.text[i++] == '-';
    long long v = 0;
    bool big = false;
    for (; i < p.n; ++i) {
        if (!digit(p.text[i])) return ParseStatus::NotANumber;
        // Past 10^12, far above the 32-bit range, digits stop being added so v cannot overflow;
        // big marks the excess, e.g. "99999999999999" is OutOfRange.
        if (v <= 1'000'000'000'000LL)
            v = v * 10 + (p.text[i] - '0');
        else
            big = true;
    }
    if (neg) v = -v;
    // Checked after the sign, so -2147483648 is accepted but 2147483648 is refused.
    if (big || v > INT_MAX || v < INT_MIN) return ParseStatus::OutOfRange;
    value = v;
    return ParseStatus::Ok;
}

ParseStatus parse_real_field(std::string_view text, int d, double& value) {
    Packed p;
    pack(text, p);
    if (p.too_long) return ParseStatus::NotANumber;
    const char* s = p.text;
    const std::size_t n = p.n;
    std::size_t i = 0;
    // Rebuilt as "<sign><digits[.digits]>e<exponent>" for a correctly
    // rounded conversion.
    char num[340];
    std::size_t m = 0;
    if (i < n && (s[i] == '+' || s[i] == '-')) {
        if (s[i] == '-') num[m++] = '-';
        ++i;
    }
    bool point = false;
    int digits = 0;
    for (; i < n && (digit(s[i]) || s[i] == '.'); ++i) {
        if (s[i] == '.') {
            if (point) return ParseStatus::NotANumber;
            point = true;
        } else {
            ++digits;
        }
        num[m++] = s[i];
    }
    if (digits == 0) {
        // all blank, or a lone sign: zero; a lone point or exponent: no number
        if (i == n && !point) {
            // m > 0 only when a '-' was copied, so "-" alone gives -0.0.
            value = (m > 0) ? -0.0 : 0.0;
            return ParseStatus::Ok;
        }
        return ParseStatus::NotANumber;
    }
    long exponent = 0;
    if (i < n) {
        const char c = s[i];
        // A bare sign also starts an exponent: "1.5+3" is read as 1.5e3.
        if (c == 'E' || c == 'e' || c == 'D' || c == 'd' || c == 'Q' || c == 'q')
            ++i;
        else if (c != '+' && c != '-')
            return ParseStatus::NotANumber;
        bool eneg = false;
        if (i < n && (s[i] == '+' || s[i] == '-')) eneg = s[i++] == '-';
        // A letter or sign with no digits after it is not a number.
        if (i == n) return ParseStatus::NotANumber;
        for (; i < n; ++i) {
            if (!digit(s[i])) return ParseStatus::NotANumber;
            // The exponent stops growing at 100000, enough to overflow or underflow any double, so
            // long never overflows.
            if (exponent < 100000) exponent = exponent * 10 + (s[i] - '0');
        }
        if (eneg) exponent = -exponent;
    }
    // Implied decimals: "12345" with d=2 becomes "12345e-2" = 123.45, and "12345E1" with d=2 gives
    // exponent -1, 1234.5.
    if (!point) exponent -= d;
    num[m++] = 'e';
    const auto r = std::to_chars(num + m, num + sizeof num, exponent);
    double v = 0.0;
    const auto res = std::from_chars(num, r.ptr, v);
    // from_chars reports out of range for both overflow and underflow; a positive exponent is
    // taken as overflow, anything else as underflow to a signed zero.
    if (res.ec == std::errc::result_out_of_range) {
        if (exponent > 0) return ParseStatus::OutOfRange;
        v = num[0] == '-' ? -0.0 : 0.0; // below the smallest real: zero
    } else if (res.ec != std::errc() || res.ptr != r.ptr) {
        return ParseStatus::NotANumber;
    }
    value = v;
    return ParseStatus::Ok;
}

} // namespace rec
