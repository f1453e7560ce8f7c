/*
 * Tests read_selection, which reads a first record of five I5 capacities (NSMAX, NHMAX, NPMAX,
 * NQMAX, NVMAX). Four counted lists follow it: total-head nodes, pressure-head nodes, discharge
 * nodes and velocity elements, each given as an I5 count line and then I7 numbers, ten per line.
 * The select helper writes the text to a temporary SELECT.DAT and reads it against a model of 40
 * nodes and 30 elements by default. error_of turns a rec::InputError into its message. The cases
 * cover defaults, list wrapping, rejections with exact line-and-column messages, and warnings for
 * lists shorter than their counts.
 */
#include "history/selection.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

// Writes `text` to a selection file and reads it against a model of
// `numnp` nodes and `numel` elements.
history::Selection select(const std::string& text, int numnp = 40, int numel = 30) {
    // One directory per process is reused, and each call overwrites SELECT.DAT inside it.
    const fs::path dir =
        fs::temp_directory_path() / ("seepline_selection_" + std::to_string(::getpid()));
    fs::create_directories(dir);
    const fs::path p = dir / "SELECT.DAT";
    std::ofstream(p, std::ios::binary) << text;
    rec::InFile in = rec::open_in(p.string());
    // The name is set so that messages say SELECT.DAT instead of the full temporary path.
    in.name = "SELECT.DAT";
    return history::read_selection(in, numnp, numel);
}

// Returns an empty string when the text is accepted, so a test can check that reading failed
// without fixing the message.
std::string error_of(const std::string& text) {
    try {
        select(text);
    } catch (const rec::InputError& e) {
        return e.what();
    }
    return "";
}

} // namespace

TEST(Selection, BlankFirstRecordTakesEveryDefault) {
    const auto s = select("\n    0\n    0\n    0\n    0\n");
    EXPECT_EQ(s.NSMAX, 100);
    EXPECT_EQ(s.NHMAX, 50);
    EXPECT_EQ(s.NPMAX, 50);
    EXPECT_EQ(s.NQMAX, 100);
    EXPECT_EQ(s.NVMAX, 50);
    EXPECT_TRUE(s.IH.empty() && s.IP.empty() && s.IQ.empty() && s.IV.empty());
}

TEST(Selection, ZeroFieldsDefaultAndTheSixthFieldIsNotRead) {
    // The five I5 fields fill columns 1-25, so "junk" starting at column 27 is never read.
    const auto s = select("    7    0    3    0    2 junk\n    0\n    0\n    0\n    0\n");
    EXPECT_EQ(s.NSMAX, 7);
    EXPECT_EQ(s.NHMAX, 50);
    EXPECT_EQ(s.NPMAX, 3);
    EXPECT_EQ(s.NQMAX, 100);
    EXPECT_EQ(s.NVMAX, 2);
}

TEST(Selection, ListsRunOverTenNumberLines) {
    // 23 nodes take three lines of 10, 10 and 3 numbers.
    const std::string text =
        "\n   23\n"
        "      1      2      3      4      5      6      7      8      9     10\n"
        "     11     12     13     14     15     16     17     18     19     20\n"
        "     21     22     40\n"
        "    0\n"
        "    1\n      5\n"
        "    2\n      7      9\n";
    const auto s = select(text);
    ASSERT_EQ(s.IH.size(), 23u);
    for (int j = 0; j < 22; ++j) EXPECT_EQ(s.IH[j], j + 1);
    EXPECT_EQ(s.IH[22], 40);
    EXPECT_TRUE(s.IP.empty()); // a count of 0 means no list and no list lines
    EXPECT_EQ(s.IQ, std::vector<int>{5});
    EXPECT_EQ(s.IV, (std::vector<int>{7, 9}));
}

TEST(Selection, NegativeCapacitiesExcessCountsAndEntriesOutsideTheModelAreRejected) {
    // Builds 51 entries of node 1, ten per line with a last line of one, to be rejected by the
    // count check against NHMAX.
    const std::string fifty_one = [] {
        std::string t;
        for (int k = 1; k <= 51; ++k) t += "      1" + std::string(k % 10 == 0 ? "\n" : "");
        return t + "\n";
    }();
    struct Case {
        std::string text, message;
    };
    // Count errors point at the count line and its I5 columns, while entry errors point at the
    // entry's own I7 span within its list line, so the second entry is at columns 8-14. The first
    // record can lower one capacity, as "    0    0    2" does for NPMAX, while the others keep
    // their defaults.
    const Case cases[] = {
        {"\n   51\n" + fifty_one,
         "SELECT.DAT line 2, columns 1-5 (I5): 51 total-head nodes are more than NHMAX = 50"},
        {"    0    0    2\n    0\n    3\n      1      2      3\n",
         "SELECT.DAT line 3, columns 1-5 (I5): 3 pressure-head nodes are more than NPMAX = 2"},
        {"\n    0\n    0\n  101\n",
         "SELECT.DAT line 4, columns 1-5 (I5): 101 discharge nodes are more than NQMAX = 100"},
        {"    0    0    0    0    1\n    0\n    0\n    0\n    2\n      1      2\n",
         "SELECT.DAT line 5, columns 1-5 (I5): 2 velocity elements are more than NVMAX = 1"},
        {"    0    0    0    0   -1\n    0\n    0\n    0\n    1\n      1\n",
         "SELECT.DAT line 1, columns 21-25 (I5): NVMAX = -1 is negative; blank or 0 takes the "
         "default 50"},
        {"   -3\n", "SELECT.DAT line 1, columns 1-5 (I5): NSMAX = -3 is negative; blank or 0 "
                    "takes the default 100"},
        {"\n    2\n      3     60\n",
         "SELECT.DAT line 3, columns 8-14 (I7): node 60 in the total-head list is above "
         "NUMNP = 40"},
        {"\n    0\n   12\n      1      2      3      4      5      6      7      8      9     10\n"
         "     11     41\n",
         "SELECT.DAT line 5, columns 8-14 (I7): node 41 in the pressure-head list is above "
         "NUMNP = 40"},
        {"\n    0\n    0\n    1\n 999999\n",
         "SELECT.DAT line 5, columns 1-7 (I7): node 999999 in the discharge list is above "
         "NUMNP = 40"},
        {"\n    0\n    0\n    0\n    2\n     30     31\n",
         "SELECT.DAT line 6, columns 8-14 (I7): element 31 in the velocity list is above "
         "NUMEL = 30"},
        {"\n    0\n   -1\n",
         "SELECT.DAT line 3, columns 1-5 (I5): the number of pressure-head nodes is -1; a count "
         "is 0 or more"},
        // Numbers below 1 are refused like those above the counts; only a
        // blank entry stands for 0.
        {"\n    3\n      1     -4      2\n",
         "SELECT.DAT line 3, columns 8-14 (I7): node -4 in the total-head list is below 1; node "
         "numbers run from 1 to NUMNP = 40"},
        {"\n    0\n    0\n    1\n      0\n",
         "SELECT.DAT line 5, columns 1-7 (I7): node 0 in the discharge list is below 1; node "
         "numbers run from 1 to NUMNP = 40"},
        {"\n    0\n    0\n    0\n    2\n      3-99999\n",
         "SELECT.DAT line 6, columns 8-14 (I7): element -99999 in the velocity list is below 1; "
         "element numbers run from 1 to NUMEL = 30"},
    };
    for (const Case& c : cases) EXPECT_EQ(error_of(c.text), c.message) << c.text;
}

TEST(Selection, FewerLinesThanTheCountsAnnounceIsAnError) {
    // Two numbers for a count of 3 on one line would only give a warning, as the next test shows,
    // so the failure comes from the three later lists having no lines left; an empty file lacks
    // even the first record.
    EXPECT_NE(error_of("\n    3\n      1      2\n"), "");
    EXPECT_NE(error_of(""), "");
}

// A count larger than the numbers given keeps the list at its count, blank
// entries as 0, and says so; a list that gives all its numbers says nothing.
TEST(Selection, CountsLargerThanTheNumbersGivenAreKeptWithAWarning) {
    // "      3             4" holds 3 in columns 1-7, a blank in 8-14 and 4 in 15-21. The blank
    // stays 0 in its place and the two missing entries at the end are padded with 0, which gives
    // {3, 0, 4, 0, 0}.
    const auto s = select("\n    5\n      3             4\n    2\n      1      2\n    0\n"
                          "    3\n      7\n");
    EXPECT_EQ(s.IH, (std::vector<int>{3, 0, 4, 0, 0}));
    EXPECT_EQ(s.IP, (std::vector<int>{1, 2}));
    EXPECT_EQ(s.IV, (std::vector<int>{7, 0, 0}));
    EXPECT_EQ(s.warnings,
              (std::vector<std::string>{
                  "SELECT.DAT line 2: the total-head list announces 5 total-head nodes but gives "
                  "2 numbers; the 3 blank entries are taken as 0 and their columns stay 0",
                  "SELECT.DAT line 7: the velocity list announces 3 velocity elements but gives 1 "
                  "number; the 2 blank entries are taken as 0 and their columns stay 0"}));
}
