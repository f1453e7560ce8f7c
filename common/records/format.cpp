/*
 * Turns a list of values into one or more output lines, either under a parsed layout or in free
 * form, appending to a caller's string. The layout form walks the items with a Cursor and keeps a
 * count of blanks from X items that is written only when a literal or value follows, so trailing
 * skips add nothing. A slash ends the line at once. When the cursor runs out while values remain,
 * the line ends and the cursor reverts to the layout's reversion point. The free form puts a blank
 * between items only where they would otherwise run together.
 */
#include "common/records/cursor.hpp"
#include "common/records/edit_out.hpp"
#include "common/records/records.hpp"

#include <cmath>
#include <stdexcept>

namespace rec {
namespace {

double as_real(const Value& v) {
    return v.kind == ValueKind::Int ? static_cast<double>(v.i) : v.r;
}

void put_value(std::string& out, const Item& it, const Value& v, int scale) {
    if (v.kind == ValueKind::Text && it.kind != ItemKind::Text) {
        put_stars(out, it.w);
        return;
    }
    switch (it.kind) {
    case ItemKind::Int:
        if (v.kind == ValueKind::Int) {
            put_int(out, v.i, it.w);
        } else if (std::isfinite(v.r) && std::fabs(v.r) < 9.2e18) {
            put_int(out, std::llround(v.r), it.w);
        } else {
            put_stars(out, it.w);
        }
        return;
    case ItemKind::Fixed:
        put_fixed(out, as_real(v), it.w, it.d, scale);
        return;
    case ItemKind::Expo:
        put_expo(out, as_real(v), it.w, it.d, scale, 'E');
        return;
    case ItemKind::ExpoD:
        put_expo(out, as_real(v), it.w, it.d, scale, 'D');
        return;
    // Under A, a number is first written as its free-form text and then edited as text to the
    // width; Real4 values use the float's shortest digits.
    case ItemKind::Text:
        if (v.kind == ValueKind::Text) {
            put_text(out, v.s, it.w);
        } else { // a number under A: its free-form text
            std::string t;
            if (v.kind == ValueKind::Int)
                put_free_int(t, v.i);
            else
                put_free_real(t, v.r, v.kind == ValueKind::Real4);
            put_text(out, t, it.w);
        }
        return;
    // Items that carry no value write nothing here.
    default:
        return;
    }
}

} // namespace

// took_value and fresh_line are reset on every reversion. scale persists across reversions, as it
// does across lines within one pass.
void format(std::string& out, const Layout& layout, std::span<const Value> values) {
    Cursor cur(layout);
    std::size_t next = 0;
    std::size_t pending_blanks = 0;
    int scale = 0;
    bool took_value = false; // in this pass of the layout
    // A line that a slash has just begun is the line the reverted layout
    // continues on: the layout's closing slash already ended the last one.
    bool fresh_line = false;
    for (;;) {
        const Item* it = cur.next();
        if (it == nullptr) {
            if (next >= values.size()) break;
            // A pass that takes no value would revert forever, so a layout with no data item
            // throws instead.
            if (!took_value)
                throw std::invalid_argument("layout \"" + layout.source +
                                            "\" has no item for the values written");
            // After a closing slash the line is already ended; a second newline would leave a
            // blank line.
            if (!fresh_line) out.push_back('\n');
            pending_blanks = 0;
            took_value = false;
            fresh_line = false;
            cur.revert();
            continue;
        }
        switch (it->kind) {
        case ItemKind::Scale:
            scale = it->k;
            break;
        case ItemKind::Skip:
            pending_blanks += static_cast<std::size_t>(it->k);
            break;
        case ItemKind::Slash:
            out.push_back('\n');
            pending_blanks = 0;
            fresh_line = true;
            break;
        case ItemKind::Literal:
            out.append(pending_blanks, ' ');
            pending_blanks = 0;
            out.append(it->literal);
            fresh_line = false;
            break;
        default:
            // When the values run out at a data item, the record stops there, so literals after
            // the last data item are dropped. For example, "I3 ' cm' I3" with one value 5 gives "
            // 5 cm" and a newline.
            if (next >= values.size()) {
                out.push_back('\n');
                return;
            }
            out.append(pending_blanks, ' ');
            pending_blanks = 0;
            put_value(out, *it, values[next++], scale);
            took_value = true;
            fresh_line = false;
            break;
        }
    }
    // Reached only when the cursor ends with every value written; it ends the last line.
    out.push_back('\n');
}

std::string format(const Layout& layout, std::initializer_list<Value> values) {
    std::string out;
    format(out, layout, std::span<const Value>(values.begin(), values.size()));
    return out;
}

namespace {

// A word character: a number written right after it, or a word right after a
// number, would run together with it.
bool is_word_char(char c) {
    // The point counts as a word character, so a number written after "1." still gets a separating
    // blank.
    return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '.';
}

} // namespace

// Every record starts with one blank column, which also keeps out.back() valid at the first
// number. Text gets a blank only after a number, and only when the text starts with a word
// character: (5, "cm") gives " 5 cm", while ("x=", 5) gives " x=5".
void format_free(std::string& out, std::span<const Value> values) {
    out.push_back(' ');
    bool after_number = false;
    for (const Value& v : values) {
        if (v.kind == ValueKind::Text) {
            if (after_number && !v.s.empty() && is_word_char(v.s.front())) out.push_back(' ');
            out.append(v.s);
            after_number = false;
            continue;
        }
        if (after_number || is_word_char(out.back())) out.push_back(' ');
        if (v.kind == ValueKind::Int)
            put_free_int(out, v.i);
        else
            put_free_real(out, v.r, v.kind == ValueKind::Real4);
        after_number = true;
    }
    out.push_back('\n');
}

std::string format_free(std::initializer_list<Value> values) {
    std::string out;
    format_free(out, std::span<const Value>(values.begin(), values.size()));
    return out;
}

} // namespace rec
