// Writing whole records: layouts with slashes, groups, reversion, literals,
// blanks, text, and the free-form line.
#include "common/records/records.hpp"

#include <gtest/gtest.h>
#include <vector>

namespace {

// Parses the layout text and formats the values as one record, returning the text with its line
// ends.
std::string fmt(const char* layout, std::initializer_list<rec::Value> values) {
    return rec::format(rec::parse_layout(layout), values);
}

// I5 cannot hold six digits, so the field is stars. 1P puts one digit before the point, while
// plain E puts it after. 0.125 is exact in binary, so F12.2 rounds it to 0.12, and F10.0 keeps the
// trailing point.
TEST(Format, EdgeCasesOfSingleValues) {
    EXPECT_EQ(fmt("I5", {123456}), "*****\n");
    EXPECT_EQ(fmt("F6.3", {0.5}), " 0.500\n");
    EXPECT_EQ(fmt("1P E13.5", {-1234.5678}), " -1.23457E+03\n");
    EXPECT_EQ(fmt("E10.3", {1234.5678}), " 0.123E+04\n");
    EXPECT_EQ(fmt("1PE13.5", {1.234567}), "  1.23457E+00\n");
    EXPECT_EQ(fmt("F12.2", {0.125}), "        0.12\n"); // exact tie goes to even
    EXPECT_EQ(fmt("F10.0", {12.0}), "       12.\n");
}

// F4.3 of 0.5 would be 0.500, five characters, so the zero goes. -0.5 needs five even without the
// zero, so it gets stars, while F2.0 of 0.25 fits as 0. and keeps it.
TEST(Format, LeadingZeroIsDroppedOnlyWhenThereIsNoRoom) {
    EXPECT_EQ(fmt("F4.3", {0.5}), ".500\n");
    EXPECT_EQ(fmt("F5.3", {-0.5}), "-.500\n");
    EXPECT_EQ(fmt("F4.3", {-0.5}), "****\n");
    EXPECT_EQ(fmt("E9.3", {-1234.5678}), "-.123E+04\n");
    EXPECT_EQ(fmt("F2.0", {0.25}), "0.\n");
}

// Non-finite values are right-justified words: -Infinity fits ten columns, four columns take Inf,
// and two take stars.
TEST(Format, NonFiniteValuesAreTextNotACrash) {
    const double inf = std::numeric_limits<double>::infinity();
    EXPECT_EQ(fmt("1PE13.5", {std::numeric_limits<double>::quiet_NaN()}), "          NaN\n");
    EXPECT_EQ(fmt("F10.3", {-inf}), " -Infinity\n");
    EXPECT_EQ(fmt("F4.1", {inf}), " Inf\n");
    EXPECT_EQ(fmt("F2.1", {inf}), "**\n");
}

TEST(Format, SlashTextAndGroupWithSevenValues) {
    // the closing slash ends the line of five and the group is taken again on
    // the next line for the last two values; the slash is not reached again, so
    // no empty line follows them
    const std::string got =
        fmt("/ ' *** TIMES ***' / (10X 5(1P E20.4)) /", {1.0, 2.0, 3.0, 4.0, 5.0, 6.0, 7.0});
    const std::string five = "          " + std::string("          1.0000E+00") +
                             "          2.0000E+00" + "          3.0000E+00" +
                             "          4.0000E+00" + "          5.0000E+00";
    const std::string two =
        "          " + std::string("          6.0000E+00") + "          7.0000E+00";
    // The leading slash gives the empty first line, and each value line starts with the ten blanks
    // of 10X.
    EXPECT_EQ(got, "\n *** TIMES ***\n" + five + "\n" + two + "\n");
}

// Here the closing slash is reached after the second value, so the record ends with an empty line.
TEST(Format, TrailingSlashAfterTheLastValueGivesAnEmptyLine) {
    EXPECT_EQ(fmt("/ 'T' / (10X 2(1P E12.4)) /", {1.0, 2.0}),
              "\nT\n            1.0000E+00  2.0000E+00\n\n");
}

// With no group, reversion starts again from the first item on a new line, so values 15 to 20 make
// a second line of six fields.
TEST(Format, ReversionRepeatsTheWholeLayoutWithoutGroups) {
    std::vector<rec::Value> v;
    for (int i = 1; i <= 20; ++i) v.emplace_back(i);
    std::string out;
    rec::format(out, rec::parse_layout("14I5"), v);
    std::string want;
    for (int i = 1; i <= 20; ++i) {
        char b[16];
        std::snprintf(b, sizeof b, "%5d", i);
        want += b;
        if (i == 14 || i == 20) want += '\n';
    }
    EXPECT_EQ(out, want);
}

// After 2.0 and 3.0 fill the group, 4.0 and 5.0 start a new line from the last group, and 'A' and
// 'B' are not repeated. The 1P still in force makes F6.1 write 4.0 as 40.0.
TEST(Format, ReversionGoesToTheLastTopLevelGroupAndKeepsTheScale) {
    EXPECT_EQ(fmt("'A' 1P (E10.2) 'B' (2F6.1)", {1.0, 2.0, 3.0, 4.0, 5.0}),
              "A  1.00E+00B  20.0  30.0\n  40.0  50.0\n");
}

// Output stops at the first data item that has no value, but the literals before it are still
// written. "//" with no values gives two empty lines plus the record's own end.
TEST(Format, LiteralsBeforeTheFirstValuelessItemAreWritten) {
    EXPECT_EQ(fmt("' N=' I3 ' DONE' ' X=' F5.1", {7}), " N=  7 DONE X=\n");
    EXPECT_EQ(fmt("' NONE' I3", {}), " NONE\n");
    EXPECT_EQ(fmt("//", {}), "\n\n\n");
}

// Blanks from X are written only when something follows them on the same line.
TEST(Format, SkipAtTheEndOfALineAddsNothing) {
    EXPECT_EQ(fmt("I2 5X", {1}), " 1\n");
    EXPECT_EQ(fmt("I2 5X / 3X I1", {1, 2}), " 1\n   2\n");
    EXPECT_EQ(fmt("5X 'X'", {}), "     X\n");
}

// A5 right-justifies the shorter text, A2 keeps the leftmost two characters, and A without a width
// writes the text whole, blanks included.
TEST(Format, TextItems) {
    EXPECT_EQ(fmt("A5 '|' A2 '|' A", {"ab", "long", " whole text "}), "   ab|lo| whole text \n");
    // an 80-character title as twenty groups of four
    const std::string title(80, 'T');
    std::vector<rec::Value> parts;
    for (int i = 0; i < 20; ++i) parts.emplace_back(std::string_view(title).substr(4 * i, 4));
    std::string out;
    rec::format(out, rec::parse_layout("20A4"), parts);
    EXPECT_EQ(out, title + "\n");
}

// Values of another kind are converted: 2.6 rounds to 3 under I5, text in an integer field gives
// stars, and a number in an A field becomes its digits right-justified.
TEST(Format, MixedKindsAreConvertedNotRejected) {
    EXPECT_EQ(fmt("I5", {2.6}), "    3\n");
    EXPECT_EQ(fmt("F6.2", {3}), "  3.00\n");
    EXPECT_EQ(fmt("I3", {"ab"}), "***\n");
    EXPECT_EQ(fmt("A4", {12}), "  12\n");
    EXPECT_EQ(fmt("E12.4", {rec::real4(0.1)}), "  0.1000E+00\n");
}

// 0P ends the scale for the third value and -1P divides by ten under F. D changes only the
// exponent letter. 2P E12.4 shows two digits before the point and three after it.
TEST(Format, ScaleFactorForms) {
    EXPECT_EQ(fmt("2(1P E12.4) 0P E12.4", {1.5, 2.5, 3.5}),
              "  1.5000E+00  2.5000E+00  0.3500E+01\n");
    EXPECT_EQ(fmt("-1P F8.3", {12.5}), "   1.250\n");
    EXPECT_EQ(fmt("1P D12.4", {-0.015}), " -1.5000D-02\n");
    EXPECT_EQ(fmt("2P E12.4", {1234.5}), "  12.345E+02\n");
}

// A value with no data item to take it raises an error rather than being dropped.
TEST(Format, ALayoutWithoutDataItemsCannotTakeValues) {
    EXPECT_THROW(fmt("'X'", {1}), std::invalid_argument);
}

TEST(FormatFree, NumbersTextsAndSpacing) {
    // The line starts with one blank. A blank goes between two numbers and between a number and a
    // word, but none is added before a comma or after a text that already ends in a blank.
    EXPECT_EQ(rec::format_free({"  NSOLV = ", 0}), "   NSOLV = 0\n");
    EXPECT_EQ(rec::format_free({1, ",124,", 1, ",19,"}), " 1,124,1,19,\n");
    // a number and a word never run together
    EXPECT_EQ(rec::format_free({"NOW IT IS", 65536, "B."}), " NOW IT IS 65536 B.\n");
    EXPECT_EQ(rec::format_free({"NUMNP0,NWK=,", 25, 130}), " NUMNP0,NWK=,25 130\n");
    // Reals keep a point even when whole, and switch to exponent form for 1e-5 and 1.5e20.
    EXPECT_EQ(rec::format_free({12, -3, 0.5, 12.0, 1e-5, 1.5e20}),
              " 12 -3 0.5 12.0 1.0E-05 1.5E+20\n");
    // Each value prints with the digits of its own precision, so 1/3 shows eight digits as real4
    // and sixteen as a double.
    EXPECT_EQ(rec::format_free({rec::real4(0.1), 0.1}), " 0.1 0.1\n");
    EXPECT_EQ(rec::format_free({rec::real4(1.0 / 3.0), 1.0 / 3.0}),
              " 0.33333334 0.3333333333333333\n");
    // With no values, the line is just the leading blank.
    EXPECT_EQ(rec::format_free({}), " \n");
}

} // namespace
