#include "study/model_text.hpp"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <stdexcept>

namespace study {
namespace {

// The byte offset of a toml++ position: lines count from 1, columns from 1
// in code points (so a key with an accent before the value counts once).
std::size_t byte_offset(const std::string& text, const toml::source_position& p) {
    // toml++ does not count a byte-order mark at the start as a column.
    std::size_t at = text.rfind("\xEF\xBB\xBF", 0) == 0 ? 3 : 0;
    for (toml::source_index line = 1; line < p.line; ++line) {
        at = text.find('\n', at);
        if (at == std::string::npos) throw std::logic_error("a value's line is past the text");
        ++at;
    }
    for (toml::source_index column = 1; column < p.column && at < text.size(); ++column) {
        ++at; // the lead byte, then the continuation bytes of the code point
        while (at < text.size() && (static_cast<unsigned char>(text[at]) & 0xC0) == 0x80) ++at;
    }
    return at;
}

struct Span {
    std::size_t begin, end;
    std::string text;
};

} // namespace

std::string edit_values(const std::string& text, std::vector<ValueEdit> edits) {
    std::vector<Span> spans;
    for (const ValueEdit& e : edits) {
        const toml::source_region& where = e.value->source();
        spans.push_back({byte_offset(text, where.begin), byte_offset(text, where.end), e.text});
    }
    std::sort(spans.begin(), spans.end(),
              [](const Span& a, const Span& b) { return a.begin > b.begin; });
    std::string out = text;
    for (std::size_t i = 0; i < spans.size(); ++i) {
        if (spans[i].end < spans[i].begin || (i > 0 && spans[i].end > spans[i - 1].begin))
            throw std::logic_error("two edits of a model's text overlap");
        out.replace(spans[i].begin, spans[i].end - spans[i].begin, spans[i].text);
    }
    return out;
}

std::string toml_float(double v) {
    if (std::isnan(v)) return "nan";
    if (std::isinf(v)) return v > 0 ? "inf" : "-inf";
    char buf[64];
    const auto r = std::to_chars(buf, buf + sizeof buf, v);
    std::string s(buf, r.ptr);
    if (s.find_first_of(".e") == std::string::npos) s += ".0";
    return s;
}

std::string toml_string(const std::string& s) {
    std::string out = "\"";
    for (const char c : s) {
        const unsigned char u = static_cast<unsigned char>(c);
        if (c == '"' || c == '\\') {
            out += '\\';
            out += c;
        } else if (u < 0x20 || u == 0x7F) {
            char buf[8];
            std::snprintf(buf, sizeof buf, "\\u%04X", u);
            out += buf;
        } else {
            out += c;
        }
    }
    return out + "\"";
}

} // namespace study
