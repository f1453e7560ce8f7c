#pragma once
// A layout is a parsed list of edit descriptors ("2I10, 8I5", "1P E13.5",
// "/ / 10X 5(1P E20.4) /"). Layouts are parsed once, kept as named constants
// next to the code that uses them, and reused for every record.
#include <string>
#include <string_view>
#include <vector>

namespace rec {

enum class ItemKind {
    Int,     // Iw
    Fixed,   // Fw.d
    Expo,    // Ew.d
    ExpoD,   // Dw.d
    Scale,   // kP
    Skip,    // nX
    Text,    // Aw, or A (w = 0)
    Literal, // 'text' or "text"
    Slash,   // /
    Group,   // r( ... ): the items of the group follow, up to the matching GroupEnd
    GroupEnd
};

struct Item {
    ItemKind kind = ItemKind::Int;
    int w = 0;           // field width (Iw, Fw.d, Ew.d, Dw.d, Aw; 0 for plain A)
    int d = 0;           // decimals (Fw.d, Ew.d, Dw.d)
    int k = 0;           // scale factor (kP) or column count (nX)
    int repeat = 1;      // repeat count of a data item or a group
    int match = -1;      // Group: index of its GroupEnd; GroupEnd: index of its Group
    std::string literal; // Literal
};

struct Layout {
    std::string source;      // the layout as written, for error messages
    std::vector<Item> items; // flat list; groups are bracketed by Group/GroupEnd
    int reversion = 0;       // index where the layout is taken again when values remain
};

// Parses a layout; throws std::invalid_argument on a malformed layout (a program fault).
Layout parse_layout(std::string_view text);

// The text that names item `index` in messages, such as "F10.0" or "I5".
std::string item_name(const Item& item);

} // namespace rec
