/*
 * Parses layout text into a flat item list in one left-to-right pass. Parser keeps the position p,
 * the items built so far and a stack of open groups. Each closing parenthesis links its Group and
 * GroupEnd through their match indices. Blanks, commas and tabs separate items. A number before an
 * item is its repeat count, its scale factor before P, its column count before X or its text
 * length before H. The reversion point becomes the Group of the last top-level group, or item 0 if
 * there is none.
 */
#include "common/records/layout.hpp"

#include "common/records/cursor.hpp"

#include <cctype>
#include <stdexcept>

namespace rec {
namespace {

// Widths beyond this are surely a typing error in a layout constant; the cap
// also bounds the scratch buffers of the number editing.
constexpr int kMaxWidth = 255;
// Bounds the magnitude of a kP scale factor in either direction.
constexpr int kMaxScale = 30;

struct Parser {
    std::string_view s;
    std::size_t p = 0;
    Layout out;
    std::vector<int> open; // indices of the groups not yet closed
    // Set each time a top-level group closes, so it ends as the index of the last one.
    int last_top_group = -1;

    // The reported column is 1-based and points at the character where parsing stopped.
    [[noreturn]] void fail(const char* why) const {
        throw std::invalid_argument("layout \"" + std::string(s) + "\": " + why + " at column " +
                                    std::to_string(p + 1));
    }
    bool at_end() const { return p >= s.size(); }
    char peek() const { return at_end() ? '\0' : s[p]; }
    char upper() const {
        return static_cast<char>(std::toupper(static_cast<unsigned char>(peek())));
    }
    bool digit() const { return std::isdigit(static_cast<unsigned char>(peek())) != 0; }

    // Values above 100000 fail as soon as the digits reach them, so v cannot overflow; each use
    // checks its own tighter range afterwards.
    int number() {
        if (!digit()) fail("a number is missing");
        long v = 0;
        while (digit()) {
            v = v * 10 + (s[p++] - '0');
            if (v > 100000) fail("a number is too large");
        }
        return static_cast<int>(v);
    }

    void push(Item it) { out.items.push_back(std::move(it)); }

    // The text may be opened by either quote character and ends at the same one; 'it''s' gives
    // it's.
    void literal() {
        const char q = s[p++];
        std::string text;
        for (;;) {
            if (at_end()) fail("a quoted text is not closed");
            const char c = s[p++];
            if (c == q) {
                if (peek() != q) break;
                ++p; // a doubled quote stands for one
            }
            text += c;
        }
        Item it;
        it.kind = ItemKind::Literal;
        it.literal = std::move(text);
        push(std::move(it));
    }

    void open_group(int repeat) {
        if (open.size() >= static_cast<std::size_t>(kMaxGroupDepth)) fail("groups nest too deep");
        Item it;
        it.kind = ItemKind::Group;
        it.repeat = repeat;
        // The Group's own index is pushed here; its match is filled in only when the group closes.
        open.push_back(static_cast<int>(out.items.size()));
        push(std::move(it));
    }

    void close_group() {
        if (open.empty()) fail("a closing parenthesis has no opening one");
        const int start = open.back();
        open.pop_back();
        Item it;
        it.kind = ItemKind::GroupEnd;
        it.match = start;
        // The Group gets a forward link to the index the GroupEnd is about to occupy.
        out.items[static_cast<std::size_t>(start)].match = static_cast<int>(out.items.size());
        push(std::move(it));
        if (open.empty()) last_top_group = start;
    }

    // w or w.d after the letter of a data item.
    void width(Item& it, bool needs_d, bool w_optional) {
        if (w_optional && !digit()) return;
        it.w = number();
        if (it.w < 1 || it.w > kMaxWidth) fail("a field width is out of range");
        if (!needs_d) return;
        if (peek() != '.') fail("the decimals of a real item are missing");
        ++p;
        it.d = number();
        if (it.d >= it.w) fail("a real item has more decimals than columns");
    }

    // The caller has already read the repeat count. An unknown letter backs p up one place so the
    // message points at that letter.
    void data_item(int repeat) {
        Item it;
        it.repeat = repeat;
        const char c = upper();
        ++p;
        switch (c) {
        case 'I':
            it.kind = ItemKind::Int;
            width(it, false, false);
            break;
        case 'F':
            it.kind = ItemKind::Fixed;
            width(it, true, false);
            break;
        case 'E':
            it.kind = ItemKind::Expo;
            width(it, true, false);
            break;
        case 'D':
            it.kind = ItemKind::ExpoD;
            width(it, true, false);
            break;
        case 'A':
            it.kind = ItemKind::Text;
            width(it, false, true);
            break;
        default:
            --p;
            fail("an unknown item");
        }
        push(std::move(it));
    }

    // n arrives already signed. Only P accepts a sign or a count of 0.
    void counted_item(bool has_sign, int n, bool has_n) {
        const char c = upper();
        if (has_sign && c != 'P') fail("a sign stands before an item other than P");
        Item it;
        switch (c) {
        case 'P':
            if (!has_n) fail("a scale factor needs its number");
            if (n > kMaxScale || n < -kMaxScale) fail("a scale factor is out of range");
            ++p;
            it.kind = ItemKind::Scale;
            it.k = n;
            push(std::move(it));
            return;
        case 'X':
            ++p;
            it.kind = ItemKind::Skip;
            it.k = has_n ? n : 1;
            push(std::move(it));
            return;
        case 'H': {
            // nH takes the next n characters exactly as written, blanks, commas and quotes
            // included: "3Hab,c" gives the text "ab,".
            if (!has_n || n < 1 || p + 1 + static_cast<std::size_t>(n) > s.size())
                fail("a Hollerith text is cut short");
            it.kind = ItemKind::Literal;
            it.literal = std::string(s.substr(p + 1, static_cast<std::size_t>(n)));
            p += 1 + static_cast<std::size_t>(n);
            push(std::move(it));
            return;
        }
        case '/':
            ++p;
            it.kind = ItemKind::Slash;
            // A counted slash such as 3/ keeps its count in repeat.
            it.repeat = has_n ? n : 1;
            push(std::move(it));
            return;
        case '(':
            ++p;
            open_group(has_n ? n : 1);
            return;
        default:
            data_item(has_n ? n : 1);
            return;
        }
    }

    void run() {
        while (!at_end()) {
            const char c = peek();
            if (c == ' ' || c == ',' || c == '\t') {
                ++p;
            } else if (c == '\'' || c == '"') {
                literal();
            } else if (c == ')') {
                ++p;
                close_group();
            } else {
                bool neg = false, has_sign = false;
                if (c == '+' || c == '-') {
                    has_sign = true;
                    neg = c == '-';
                    ++p;
                }
                const bool has_n = digit();
                int n = has_n ? number() : 0;
                if (has_sign && !has_n) fail("a sign without a number");
                // A zero count is rejected except before P, where 0P resets the scale; a signed
                // count is accepted only before P.
                if (has_n && n == 0 && !has_sign && upper() != 'P') fail("a repeat count of 0");
                // "3 (" is read as a repeated group
                if (has_n && peek() == ' ') {
                    std::size_t q = p;
                    while (q < s.size() && s[q] == ' ') ++q;
                    if (q < s.size() && s[q] == '(') p = q;
                }
                if (at_end()) fail("a number without an item");
                counted_item(has_sign, neg ? -n : n, has_n);
            }
        }
        if (!open.empty()) fail("an opening parenthesis is not closed");
        // Reversion resumes at the Group item itself, so the last top-level group is taken again
        // together with its repeat count.
        out.reversion = last_top_group < 0 ? 0 : last_top_group;
    }
};

} // namespace

Layout parse_layout(std::string_view text) {
    Parser ps;
    ps.s = text;
    ps.out.source = std::string(text);
    ps.run();
    return std::move(ps.out);
}

// The w and w.d texts are built for every kind, though only the data items use them.
std::string item_name(const Item& item) {
    const std::string w = std::to_string(item.w);
    const std::string wd = w + "." + std::to_string(item.d);
    switch (item.kind) {
    case ItemKind::Int:
        return "I" + w;
    case ItemKind::Fixed:
        return "F" + wd;
    case ItemKind::Expo:
        return "E" + wd;
    case ItemKind::ExpoD:
        return "D" + wd;
    case ItemKind::Scale:
        return std::to_string(item.k) + "P";
    case ItemKind::Skip:
        return std::to_string(item.k) + "X";
    case ItemKind::Text:
        return item.w > 0 ? "A" + w : "A";
    case ItemKind::Literal:
        return "'" + item.literal + "'";
    case ItemKind::Slash:
        return "/";
    case ItemKind::Group:
        return "(";
    case ItemKind::GroupEnd:
        return ")";
    }
    return "?";
}

} // namespace rec
