// Parsing layouts into items.
#include "common/records/layout.hpp"

#include <gtest/gtest.h>

namespace {

using rec::ItemKind;

// Lists the items separated by blanks, writing a repeat other than 1 as "N*" before the item name.
std::string names(const rec::Layout& l) {
    std::string s;
    for (const auto& it : l.items) {
        if (!s.empty()) s += ' ';
        if (it.repeat != 1) s += std::to_string(it.repeat) + "*";
        s += rec::item_name(it);
    }
    return s;
}

// reversion is the index of the item where the layout starts again, 0 without groups. In "/ / 10X
// 5(1P E20.4) /" the group opens at index 3, and in the seventh case the last top-level group
// opens at 7. 3HABC becomes a literal, a bare X means 1X, and source keeps the text as given.
TEST(Layout, ItemsRepeatsAndSeparators) {
    struct Case {
        const char* text;
        const char* items;
        int reversion;
    };
    const Case cases[] = {
        {"2I10, 8I5", "2*I10 8*I5", 0},
        {"1PE13.5", "1P E13.5", 0},
        {"1P E13.5", "1P E13.5", 0},
        {"0P,F10.5", "0P F10.5", 0},
        {"-1PF8.3", "-1P F8.3", 0},
        {"/ / 10X 5(1P E20.4) /", "/ / 10X 5*( 1P E20.4 ) /", 3},
        {"3(I5, 2(F6.1)) 'x' (A)", "3*( I5 2*( F6.1 ) ) 'x' ( A )", 7},
        {"20A4", "20*A4", 0},
        {"A20,A", "A20 A", 0},
        {"D15.7 E12.4", "D15.7 E12.4", 0},
        {"'it''s' \"say \"\"hi\"\"\"", "'it's' 'say \"hi\"'", 0},
        {"2/ X 3HABC", "2*/ 1X 'ABC'", 0},
        {"2 (I5)", "2*( I5 )", 0},
        {"i5 f6.2 e10.3 a", "I5 F6.2 E10.3 A", 0},
    };
    for (const auto& c : cases) {
        const rec::Layout l = rec::parse_layout(c.text);
        EXPECT_EQ(names(l), c.items) << c.text;
        EXPECT_EQ(l.reversion, c.reversion) << c.text;
        EXPECT_EQ(l.source, c.text);
    }
}

// The items are I2, 2*(, I3, (, I4, ), ). Each opening and closing parenthesis holds the index of
// the other.
TEST(Layout, GroupsKnowTheirMatchingEnd) {
    const rec::Layout l = rec::parse_layout("I2 2(I3 (I4))");
    ASSERT_EQ(l.items.size(), 7u);
    EXPECT_EQ(l.items[1].kind, ItemKind::Group);
    EXPECT_EQ(l.items[1].match, 6);
    EXPECT_EQ(l.items[6].match, 1);
    EXPECT_EQ(l.items[3].match, 5);
    EXPECT_EQ(l.items[5].match, 3);
}

// The rejected forms include missing widths or decimals, counts that are zero, bare or signed
// without P, unbalanced parentheses and quotes, a Hollerith count longer than its text, and groups
// nested ten deep.
TEST(Layout, MalformedLayoutsAreRejected) {
    for (const char* bad :
         {"I", "F10", "F10.", "E5.5", "Q3", "(I5", "I5)", "'open", "2", "-I5", "0I5", "I0", "I300",
          "99P F5.1", "((((((((((I1))))))))))", "E12.4E2", "3H1"}) {
        EXPECT_THROW(rec::parse_layout(bad), std::invalid_argument) << bad;
    }
}

} // namespace
