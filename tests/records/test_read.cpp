// Reading fixed-column and free-form records, and the error reports.
#include "common/records/records.hpp"
#include "mem_file.hpp"

#include <cmath>
#include <functional>
#include <gtest/gtest.h>

namespace {

using rec_test::text_file;

// Runs the call and returns the InputError message, or "no error" when it returns normally; other
// exceptions pass through.
std::string error_of(const std::function<void()>& f) {
    try {
        f();
    } catch (const rec::InputError& e) {
        return e.what();
    }
    return "no error";
}

// Blanks inside a field are ignored, so "  1 2" reads as 12, and an empty line gives fourteen
// zeros. E10.3 on 1500 with no point applies three implied decimals, giving 1.5, while an explicit
// point, as in 1500., wins.
TEST(Read, BlanksInsideFieldsAndEmptyLines) {
    rec::InFile in = text_file("  1 2\n\n1500      1500.     2.5E-3\n");
    EXPECT_EQ(rec::read(in, rec::parse_layout("I5")).i(0), 12);
    const rec::Fields zeros = rec::read(in, rec::parse_layout("14I5"));
    ASSERT_EQ(zeros.size(), 14u);
    for (std::size_t k = 0; k < 14; ++k) EXPECT_EQ(zeros.i(k), 0);
    const rec::Fields r = rec::read(in, rec::parse_layout("2E10.3 F10.0"));
    EXPECT_EQ(r.r(0), 1.5);
    EXPECT_EQ(r.r(1), 1500.0);
    EXPECT_EQ(r.r(2), 0.0025);
    EXPECT_EQ(in.line_no, 3);
}

TEST(Read, ReversionOntoFurtherLines) {
    std::string text;
    for (int i = 1; i <= 14; ++i) text += std::string(4, ' ') + std::to_string(i % 10);
    text += "\n   15   16   17   18   19   20   99\nnext\n";
    rec::InFile in = text_file(text);
    const rec::Fields f = rec::read(in, rec::parse_layout("14I5"), 20);
    ASSERT_EQ(f.size(), 20u);
    EXPECT_EQ(f.i(13), 4);
    EXPECT_EQ(f.i(14), 15);
    EXPECT_EQ(f.i(19), 20);
    EXPECT_EQ(f[19].line, 2);
    EXPECT_EQ(f[19].first, 26);
    EXPECT_EQ(f[19].last, 30);
    EXPECT_EQ(*rec::read_line(in), "next"); // the rest of line 2 was skipped
}

TEST(Read, ReversionToTheLastGroupAndSlash) {
    rec::InFile in = text_file("head  1  2\n  3  4\n  5\n");
    const rec::Fields f = rec::read(in, rec::parse_layout("A4 (2I3)"), 5);
    EXPECT_EQ(f.s(0), "head");
    EXPECT_EQ(f.i(1), 1);
    EXPECT_EQ(f.i(4), 4);
    EXPECT_EQ(f.size(), 5u);
    rec::InFile in2 = text_file(" 7\n 8\n");
    const rec::Fields g = rec::read(in2, rec::parse_layout("I2 / I2"));
    EXPECT_EQ(g.i(0), 7);
    EXPECT_EQ(g.i(1), 8);
}

// On input the literal 'xy' consumes two columns, so after abc and the two skipped columns, A2
// starts at column 8. A without a width keeps trailing blanks, file_name cuts that text to twenty
// characters and trims, and a line shorter than the field is padded with blanks.
TEST(Read, TextSkipsAndLiterals) {
    rec::InFile in = text_file("abcdefghij\r\nNAME=work file name that is long  \nab\n");
    const rec::Fields f = rec::read(in, rec::parse_layout("A3 2X 'xy' A2"));
    EXPECT_EQ(f.s(0), "abc");
    EXPECT_EQ(f.s(1), "hi");
    EXPECT_EQ(f[1].first, 8);
    const rec::Fields g = rec::read(in, rec::parse_layout("5X A"));
    EXPECT_EQ(g.s(0), "work file name that is long  ");
    EXPECT_EQ(rec::file_name(g.s(0)), "work file name that");
    EXPECT_EQ(rec::read(in, rec::parse_layout("A4")).s(0), "ab  "); // short line: blanks
}

TEST(Read, ErrorReportsNameFileLineColumnsItemAndText) {
    rec::InFile in =
        text_file("ok\n         1         2\n" + std::string(10, ' ') + "       1,5\n");
    rec::read_line(in);
    rec::read(in, rec::parse_layout("2I10"));
    EXPECT_EQ(error_of([&] { rec::read(in, rec::parse_layout("F10.0, F10.0")); }),
              "DATA1.DAT line 3, columns 11-20 (F10.0): \"1,5\" is not a number");
    EXPECT_EQ(error_of([&] { rec::read(in, rec::parse_layout("2I10, 8I5")); }),
              "DATA1.DAT line 4: end of file while reading 2I10, 8I5");
    EXPECT_FALSE(rec::read_or_eof(in, rec::parse_layout("2I10, 8I5")).has_value());
}

// A point in an integer field, a second point, an exponent with no digits and letters are not
// numbers. An eleven-digit integer and 1E999 are out of range, while 1E-999 underflows to zero.
// The reported columns are those of the field even when the line is shorter.
TEST(Read, BadFieldsAreRejected) {
    const struct {
        const char* layout;
        const char* text;
        const char* message;
    } cases[] = {
        {"I5", "  1.5", "X line 1, columns 1-5 (I5): \"1.5\" is not a number"},
        {"I12", "99999999999", "X line 1, columns 1-12 (I12): \"99999999999\" is out of range"},
        {"3X F6.2", "   1.2.3", "X line 1, columns 4-9 (F6.2): \"1.2.3\" is not a number"},
        {"E10.3", "1.5E", "X line 1, columns 1-10 (E10.3): \"1.5E\" is not a number"},
        {"F5.0", "abc", "X line 1, columns 1-5 (F5.0): \"abc\" is not a number"},
        {"F8.0", "1E999", "X line 1, columns 1-8 (F8.0): \"1E999\" is out of range"},
    };
    for (const auto& c : cases) {
        rec::InFile in = text_file(std::string(c.text) + "\n", "X");
        EXPECT_EQ(error_of([&] { rec::read(in, rec::parse_layout(c.layout)); }), c.message);
    }
    rec::InFile in = text_file("1E-999\n");
    EXPECT_EQ(rec::read(in, rec::parse_layout("F8.0")).r(0), 0.0);
}

TEST(Read, EndOfFileInTheMiddleOfAContinuedRead) {
    rec::InFile in = text_file("    1    2\n");
    EXPECT_EQ(error_of([&] { rec::read(in, rec::parse_layout("2I5"), 3); }),
              "DATA1.DAT line 2: end of file while reading 2I5");
    rec::InFile in2 = text_file("    1    2\n");
    EXPECT_FALSE(rec::read_or_eof(in2, rec::parse_layout("2I5"), 3).has_value());
}

TEST(Read, MissingFile) {
    EXPECT_EQ(error_of([] { rec::open_in("no_such_file.dat"); }),
              "no_such_file.dat: file not found");
}

TEST(ReadFree, ValuesOverSeveralLinesRestDropped) {
    rec::InFile in = text_file("\n  3, 1.5\n\n  1.5D3 'a b' 12 more\n7\n");
    const rec::Fields f = rec::read_free(in, "IRRAR");
    EXPECT_EQ(f.i(0), 3);
    EXPECT_EQ(f.r(1), 1.5);
    EXPECT_EQ(f.r(2), 1500.0);
    EXPECT_EQ(f.s(3), "a b");
    EXPECT_EQ(f.r(4), 12.0);
    EXPECT_EQ(f[4].line, 4);
    EXPECT_EQ(rec::read_free(in, "I").i(0), 7);
    EXPECT_FALSE(rec::read_free_or_eof(in, "I").has_value());
}

TEST(ReadFree, Errors) {
    rec::InFile in = text_file("1\n2\n3\n1 abc\n", "IN.DAT");
    rec::read_line(in);
    rec::read_line(in);
    rec::read_line(in);
    EXPECT_EQ(error_of([&] { rec::read_free(in, "IR"); }),
              "IN.DAT line 4: \"abc\" is not a number (free-form value 2)");
    rec::InFile in2 = text_file("1.5\n", "IN.DAT");
    EXPECT_EQ(error_of([&] { rec::read_free(in2, "I"); }),
              "IN.DAT line 1: \"1.5\" is not a number (free-form value 1)");
    rec::InFile in3 = text_file("1\n", "IN.DAT");
    EXPECT_EQ(error_of([&] { rec::read_free(in3, "II"); }),
              "IN.DAT line 2: end of file while reading free-form values");
}

// reject reports a value already read against its line and position; without a field it reports
// against the last line read.
TEST(ReadFree, RejectAfterwards) {
    rec::InFile in = text_file("  5  -2\n", "IN.DAT");
    const rec::Fields f = rec::read_free(in, "II");
    EXPECT_EQ(error_of([&] { rec::reject(in, f[1], "must not be negative"); }),
              "IN.DAT line 1: must not be negative (free-form value 2)");
    EXPECT_EQ(error_of([&] { rec::reject(in, "bad line"); }), "IN.DAT line 1: bad line");
}

// Trailing blanks go, at most twenty characters are kept, and an all-blank name becomes empty.
TEST(Read, FileNames) {
    EXPECT_EQ(rec::file_name("DATA1.DAT   "), "DATA1.DAT");
    EXPECT_EQ(rec::file_name("abcdefghijklmnopqrstuvwxyz"), "abcdefghijklmnopqrst");
    EXPECT_EQ(rec::file_name("   "), "");
}

} // namespace
