/*
 * Reads records from an InFile into Fields, either under a layout or as free-form tokens. A layout
 * read walks the items with a Cursor over the column positions of the current line, cuts one field
 * for each data item and parses it by item kind; slashes and layout reversion move on to further
 * lines. A free-form read splits lines into blank- or comma-separated tokens and takes one token
 * per kind letter, across as many lines as needed. Each read has a throwing form and an _or_eof
 * form that returns no value at end of file.
 */
#include "common/records/cursor.hpp"
#include "common/records/edit_in.hpp"
#include "common/records/in_file.hpp"
#include "common/records/records.hpp"

#include <stdexcept>

namespace rec {
namespace {

std::string trimmed(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.remove_suffix(1);
    return std::string(s);
}

// The message quotes the field without surrounding blanks, so "  12x " is reported as "12x".
[[noreturn]] void bad_number(const InFile& in, const Field& f, ParseStatus st) {
    const char* what = st == ParseStatus::OutOfRange ? "\" is out of range" : "\" is not a number";
    reject(in, f, "\"" + trimmed(f.text) + what);
}

// line_no + 1 names the line that was expected but missing.
[[noreturn]] void end_of_file(const InFile& in, std::string_view what) {
    throw InputError(in.name + " line " + std::to_string(in.line_no + 1) +
                     ": end of file while reading " + std::string(what));
}

// Takes the field of `it` at column `pos` of the current line.
Field take_field(const InFile& in, const Item& it, std::size_t& pos) {
    const std::string& line = in.line;
    Field f;
    f.line = in.line_no;
    f.first = static_cast<int>(pos) + 1;
    f.item = item_name(it);
    // avail is 0 past the end of the line, so a short line gives an empty or shortened field
    // rather than an out-of-range substr.
    const std::size_t avail = pos < line.size() ? line.size() - pos : 0;
    // Plain A takes the rest of the line. last stays at least first even when nothing is left.
    if (it.kind == ItemKind::Text && it.w == 0) {
        f.text = line.substr(pos < line.size() ? pos : line.size());
        pos += avail;
        f.last = static_cast<int>(pos > static_cast<std::size_t>(f.first) ? pos : f.first);
    } else {
        const auto w = static_cast<std::size_t>(it.w);
        f.text = avail > 0 ? line.substr(pos, w < avail ? w : avail) : std::string();
        // pos advances by the full width even past the line end, so later items keep their layout
        // columns. For example, I5 on the line "123" reads "123" and leaves pos at 5.
        pos += w;
        f.last = static_cast<int>(pos);
    }
    ParseStatus st = ParseStatus::Ok;
    switch (it.kind) {
    case ItemKind::Int:
        f.kind = ValueKind::Int;
        st = parse_int_field(f.text, f.i);
        f.r = static_cast<double>(f.i);
        break;
    case ItemKind::Fixed:
    case ItemKind::Expo:
    case ItemKind::ExpoD:
        f.kind = ValueKind::Real;
        st = parse_real_field(f.text, it.d, f.r);
        break;
    default:
        f.kind = ValueKind::Text;
        f.s = f.text;
        // Aw pads text from a short line to w columns with blanks.
        if (it.w > 0) f.s.resize(static_cast<std::size_t>(it.w), ' '); // short line: blanks
        break;
    }
    if (st != ParseStatus::Ok) bad_number(in, f, st);
    return f;
}

// With count 0 one pass of the layout is read, and the loop stops when the cursor ends. Otherwise
// reading stops as soon as count values are taken, even mid-layout, and the layout reverts onto
// new lines until then. The first line is consumed before any item is seen.
std::optional<Fields> read_layout(InFile& in, const Layout& layout, std::size_t count,
                                  bool eof_branch) {
    auto eof = [&]() -> std::optional<Fields> {
        if (eof_branch) return std::nullopt;
        end_of_file(in, layout.source);
    };
    if (!next_line(in)) return eof();
    Cursor cur(layout);
    Fields out;
    std::size_t pos = 0;
    bool took_value = false;
    for (;;) {
        const Item* it = cur.next();
        if (it == nullptr) {
            if (count == 0 || out.size() >= count) break;
            if (!took_value)
                throw std::invalid_argument("layout \"" + layout.source +
                                            "\" has no item for the values read");
            // A reversion always starts a new line, even if columns remain on the current one.
            if (!next_line(in)) return eof();
            pos = 0;
            took_value = false;
            cur.revert();
            continue;
        }
        switch (it->kind) {
        case ItemKind::Scale:
            break;
        case ItemKind::Skip:
            pos += static_cast<std::size_t>(it->k);
            break;
        case ItemKind::Literal:
            // On input, a literal skips its own length in columns without checking the text.
            pos += it->literal.size();
            break;
        case ItemKind::Slash:
            if (!next_line(in)) return eof();
            pos = 0;
            break;
        default:
            // Checked before taking the field, so a full count ends the record without consuming
            // more of the line.
            if (count > 0 && out.size() >= count) return out;
            out.v.push_back(take_field(in, *it, pos));
            out.v.back().index = static_cast<int>(out.size());
            took_value = true;
            break;
        }
    }
    return out;
}

bool separator(char c) {
    return c == ' ' || c == ',' || c == '\t';
}

// The next blank- or comma-separated token of `line` from `pos`; a quoted
// token loses its quotes (a doubled quote inside stands for one).
bool next_token(const std::string& line, std::size_t& pos, std::string& token) {
    while (pos < line.size() && separator(line[pos])) ++pos;
    // A quoted token with no closing quote takes the rest of the line.
    if (pos >= line.size()) return false;
    token.clear();
    const char q = line[pos];
    if (q == '\'' || q == '"') {
        ++pos;
        while (pos < line.size()) {
            const char c = line[pos++];
            if (c == q) {
                if (pos < line.size() && line[pos] == q) {
                    token += q;
                    ++pos;
                    continue;
                }
                break;
            }
            token += c;
        }
        return true;
    }
    while (pos < line.size() && !separator(line[pos])) token += line[pos++];
    return true;
}

Field free_field(const InFile& in, const std::string& token, char kind, int index) {
    Field f;
    f.line = in.line_no;
    f.item = "free";
    f.text = token;
    f.index = index;
    ParseStatus st = ParseStatus::Ok;
    switch (kind) {
    case 'I':
        f.kind = ValueKind::Int;
        st = parse_int_field(token, f.i);
        f.r = static_cast<double>(f.i);
        break;
    case 'R':
        f.kind = ValueKind::Real;
        st = parse_real_field(token, 0, f.r);
        break;
    default:
        f.kind = ValueKind::Text;
        f.s = token;
        break;
    }
    // an empty quoted token is no number either
    if (st == ParseStatus::Ok && kind != 'A' && token.empty()) st = ParseStatus::NotANumber;
    if (st != ParseStatus::Ok) bad_number(in, f, st);
    return f;
}

// Kind letters are checked before any line is read. Each line is tokenised afresh, so tokens left
// on the last line after the count is met are dropped.
std::optional<Fields> read_free_values(InFile& in, std::string_view kinds, bool eof_branch) {
    for (const char k : kinds)
        if (k != 'I' && k != 'R' && k != 'A')
            throw std::invalid_argument("free-form read: unknown value kind '" + std::string(1, k) +
                                        "'");
    Fields out;
    std::string token;
    do {
        if (!next_line(in)) {
            if (eof_branch) return std::nullopt;
            end_of_file(in, "free-form values");
        }
        std::size_t pos = 0;
        while (out.size() < kinds.size() && next_token(in.line, pos, token)) {
            const int index = static_cast<int>(out.size()) + 1;
            out.v.push_back(free_field(in, token, kinds[out.size()], index));
        }
    } while (out.size() < kinds.size());
    return out;
}

} // namespace

Fields read(InFile& in, const Layout& layout, std::size_t count) {
    // With eof_branch false, read_layout throws at end of file instead of returning nullopt, so
    // the optional here always holds Fields.
    return *read_layout(in, layout, count, false);
}

std::optional<Fields> read_or_eof(InFile& in, const Layout& layout, std::size_t count) {
    return read_layout(in, layout, count, true);
}

Fields read_free(InFile& in, std::string_view kinds) {
    return *read_free_values(in, kinds, false);
}

std::optional<Fields> read_free_or_eof(InFile& in, std::string_view kinds) {
    return read_free_values(in, kinds, true);
}

} // namespace rec
