/*
 * Formats numbers into output fields: Iw, Fw.d with a scale factor k, Ew.d or Dw.d with k, text,
 * and free-form values. Each edit builds its digits with to_chars in stack buffers, then
 * right-justifies them into w columns through put_right or put_with_zero, with w stars when they
 * do not fit. NaN and infinities are spelled out instead of digits. The free-form writers append
 * without padding.
 */
#include "common/records/edit_out.hpp"

#include <charconv>
#include <cmath>
#include <cstring>

namespace rec {
namespace {

// Room for the longest fixed-point text of a double that passed the width
// check (at most ~290 integer digits) plus 255 + 30 decimals.
constexpr std::size_t kScratch = 700;

void put_right(std::string& out, int w, const char* text, std::size_t len) {
    // Too wide a text becomes w asterisks rather than cut digits.
    if (len > static_cast<std::size_t>(w)) {
        put_stars(out, w);
        return;
    }
    out.append(static_cast<std::size_t>(w) - len, ' ');
    out.append(text, len);
}

void put_special(std::string& out, double v, int w) {
    if (std::isnan(v)) {
        put_right(out, w, "NaN", 3);
        return;
    }
    const bool neg = std::signbit(v);
    const char* longer = neg ? "-Infinity" : "Infinity";
    const char* shorter = neg ? "-Inf" : "Inf";
    const std::size_t ll = std::strlen(longer);
    // "-Infinity" when it fits, else "-Inf", which itself turns to stars when w < 4.
    if (ll <= static_cast<std::size_t>(w))
        put_right(out, w, longer, ll);
    else
        put_right(out, w, shorter, std::strlen(shorter));
}

// Assembles sign, optional leading zero and body, dropping the zero when
// only that keeps the field from overflowing.
void put_with_zero(std::string& out, int w, bool neg, bool zero_optional, const char* body,
                   std::size_t body_len) {
    const std::size_t base = (neg ? 1u : 0u) + body_len;
    const auto width = static_cast<std::size_t>(w);
    // The leading zero is written only when optional and there is room: body ".50" gives ".50" for
    // w=3 but "0.50" for w=4.
    const bool with_zero = zero_optional && base + 1 <= width;
    const std::size_t len = base + (with_zero ? 1 : 0);
    if (len > width) {
        put_stars(out, w);
        return;
    }
    out.append(width - len, ' ');
    if (neg) out.push_back('-');
    if (with_zero) out.push_back('0');
    out.append(body, body_len);
}

} // namespace

void put_stars(std::string& out, int w) {
    out.append(static_cast<std::size_t>(w), '*');
}

void put_int(std::string& out, long long v, int w) {
    char buf[24];
    const auto r = std::to_chars(buf, buf + sizeof buf, v);
    put_right(out, w, buf, static_cast<std::size_t>(r.ptr - buf));
}

void put_fixed(std::string& out, double v, int w, int d, int k) {
    if (!std::isfinite(v)) {
        put_special(out, v, w);
        return;
    }
    const bool neg = std::signbit(v);
    double a = std::fabs(v);
    int ex = 0;
    // frexp gives the binary exponent: a = m * 2^ex with m in [0.5, 1).
    std::frexp(a, &ex);
    // a >= 2^(ex-1), so a*10^k has at least w+1 integer digits here.
    if (ex > 1 && (ex - 1) * 0.30102 + k >= w) {
        put_stars(out, w);
        return;
    }
    int prec = d + k;
    // For k < -d, e.g. d=1, k=-3, v=12345: a becomes 12.345, printed with 1 decimal as "12.3", and
    // the scale is used up.
    if (prec < 0) { // a negative scale beyond the decimals: shift by multiplying
        a *= std::pow(10.0, k);
        prec = d;
        k = 0;
    }
    char buf[kScratch];
    // d+k decimals, so that after moving the point k places right d remain: v=1.25, d=2, k=1
    // prints "1.250", then "12.50".
    const auto r = std::to_chars(buf, buf + kScratch, a, std::chars_format::fixed, prec);
    if (r.ec != std::errc()) {
        put_stars(out, w);
        return;
    }
    // Gather the digits without the point, then place the point k further right.
    char dig[kScratch + 64];
    std::size_t nd = 0;
    std::size_t int_len = 0;
    bool in_int = true;
    for (const char* c = buf; c != r.ptr; ++c) {
        if (*c == '.') {
            in_int = false;
            continue;
        }
        dig[nd++] = *c;
        if (in_int) ++int_len;
    }
    long point = static_cast<long>(int_len) + k;
    std::size_t start = 0;
    // E.g. 5 with d=3, k=-2 prints "5.0"; point -1 pads two zeros to "0050", point 1, body ".050".
    if (point <= 0) { // -kP moved the point left of every digit
        const std::size_t z = static_cast<std::size_t>(1 - point);
        std::memmove(dig + z, dig, nd);
        std::memset(dig, '0', z);
        nd += z;
        point = 1;
    }
    const auto p = static_cast<std::size_t>(point);
    while (start < p && dig[start] == '0') ++start;
    char body[kScratch + 64];
    std::size_t bl = p - start;
    std::memcpy(body, dig + start, bl);
    body[bl++] = '.';
    std::memcpy(body + bl, dig + p, nd - p);
    bl += nd - p;
    if (start == p && d == 0) { // "0." cannot lose its only digit
        put_with_zero(out, w, neg, false, "0.", 2);
        return;
    }
    put_with_zero(out, w, neg, start == p, body, bl);
}

void put_expo(std::string& out, double v, int w, int d, int k, char letter) {
    if (!std::isfinite(v)) {
        put_special(out, v, w);
        return;
    }
    // E.g. d=4: k=0 shows 4 digits as ".1235E+03", k=1 shows 5 as "1.2350E+02".
    const int n = k > 0 ? d + 1 : d + k; // significant digits shown
    // The scale must satisfy -d < k <= d+1.
    if (n <= 0 || k > d + 1) {
        put_stars(out, w);
        return;
    }
    const bool neg = std::signbit(v);
    const double a = std::fabs(v);
    char digits[kScratch];
    int e = 0;
    // Zero shows n zeros with exponent 0.
    if (a == 0.0) {
        std::memset(digits, '0', static_cast<std::size_t>(n));
    } else {
        char buf[kScratch];
        const auto r = std::to_chars(buf, buf + kScratch, a, std::chars_format::scientific, n - 1);
        if (r.ec != std::errc()) {
            put_stars(out, w);
            return;
        }
        std::size_t nd = 0;
        const char* c = buf;
        for (; c != r.ptr && *c != 'e'; ++c)
            if (*c != '.') digits[nd++] = *c;
        int x = 0;
        // to_chars writes the exponent with a sign; a '+' is skipped before parsing.
        std::from_chars(c + (c[1] == '+' ? 2 : 1), r.ptr, x);
        // to_chars gives d.ddd times 10^x; showing k digits before the point needs exponent x+1-k:
        // 123.5 with n=4 is "1.235e+02", x=2, e=3 for k=0.
        e = x + 1 - k;
    }
    char body[kScratch + 16];
    std::size_t bl = 0;
    const auto un = static_cast<std::size_t>(n);
    if (k <= 0) {
        body[bl++] = '.';
        for (int z = 0; z < -k; ++z) body[bl++] = '0';
        std::memcpy(body + bl, digits, un);
        bl += un;
    } else {
        const auto uk = static_cast<std::size_t>(k);
        std::memcpy(body + bl, digits, uk);
        bl += uk;
        body[bl++] = '.';
        std::memcpy(body + bl, digits + uk, un - uk);
        bl += un - uk;
    }
    const int ae = e < 0 ? -e : e;
    // An exponent beyond three digits cannot be written: stars.
    if (ae > 999) {
        put_stars(out, w);
        return;
    }
    // With three exponent digits the letter is dropped to keep the width: "E+05" but "+105".
    if (ae <= 99) body[bl++] = letter;
    body[bl++] = e < 0 ? '-' : '+';
    if (ae > 99) body[bl++] = static_cast<char>('0' + ae / 100);
    body[bl++] = static_cast<char>('0' + ae / 10 % 10);
    body[bl++] = static_cast<char>('0' + ae % 10);
    // With k <= 0 the body starts with the point, so a leading zero may go before it.
    put_with_zero(out, w, neg, k <= 0, body, bl);
}

void put_text(std::string& out, std::string_view s, int w) {
    // A width of zero or less takes the text whole.
    if (w <= 0) {
        out.append(s);
        return;
    }
    const auto uw = static_cast<std::size_t>(w);
    // A shorter text is right-justified; a longer one keeps its first w characters.
    if (s.size() < uw) out.append(uw - s.size(), ' ');
    out.append(s.substr(0, uw));
}

void put_free_int(std::string& out, long long v) {
    char buf[24];
    const auto r = std::to_chars(buf, buf + sizeof buf, v);
    out.append(buf, r.ptr);
}

void put_free_real(std::string& out, double v, bool single) {
    if (std::isnan(v)) {
        out.append("NaN");
        return;
    }
    if (std::isinf(v)) {
        out.append(v < 0 ? "-Infinity" : "Infinity");
        return;
    }
    char buf[64];
    // Single precision prints the shortest float text, so a value held as float shows no extra
    // digits.
    const auto r = single ? std::to_chars(buf, buf + sizeof buf, static_cast<float>(v))
                          : std::to_chars(buf, buf + sizeof buf, v);
    const std::string_view t(buf, static_cast<std::size_t>(r.ptr - buf));
    const std::size_t e = t.find('e');
    const std::string_view mant = t.substr(0, e);
    out.append(mant);
    // A point is always written so the value reads as real: 3 becomes "3.0", and 1e+20 becomes
    // "1.0E+20".
    if (mant.find('.') == std::string_view::npos) out.append(".0");
    if (e != std::string_view::npos) {
        out.push_back('E');
        out.append(t.substr(e + 1));
    }
}

} // namespace rec
