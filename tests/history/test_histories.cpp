/*
 * Checks the history extractor at three levels. keep_step picks the selected values out of one
 * results step. collect reads steps from a results file written through results::Writer and stops
 * at NSMAX. format_history lays out a heading and rows as text. The helpers model and step build a
 * header and steps whose values are simple functions of node, element and step numbers, so each
 * expected value can be worked out by hand. The file-based tests write to a temporary file named
 * with the process id and remove it afterwards.
 */
#include "history/csv_files.hpp"
#include "history/histories.hpp"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

// Builds a header whose arrays are indexed from 1, with slot 0 unused, so each has size n + 1; X
// is 0 and Y(i) = 10 i, so node 2 sits at Y = 20.
results::Header model(int numnp, int numel) {
    results::Header h;
    h.title = "T";
    h.NUMNP = numnp;
    h.X.assign(numnp + 1, 0.0);
    h.Y.assign(numnp + 1, 0.0);
    for (int i = 1; i <= numnp; ++i) h.Y[i] = 10.0 * i;
    h.NUMEL = numel;
    h.KX.assign(numel + 1, {1, 1, 1, 1, 1});
    h.SINA.assign(numel + 1, 0.0);
    h.COSA.assign(numel + 1, 1.0);
    return h;
}

// Step k has TIME = 0.5 k, P(i) = i + 0.25 k, Q(i) = -i k, VX(e) = 100 e + k and VY(e) = -VX(e);
// for example step 2 gives P(4) = 4.5, Q(3) = -6 and VX(7) = 702.
results::Step step(int k, int numnp, int numel) {
    results::Step s;
    s.ISTEP = k;
    s.TIME = 0.5 * k;
    s.KODE.assign(numnp + 1, 0);
    s.P.assign(numnp + 1, 0.0);
    s.Q.assign(numnp + 1, 0.0);
    for (int i = 1; i <= numnp; ++i) {
        s.P[i] = i + 0.25 * k;
        s.Q[i] = -i * k;
    }
    s.VX.assign(numel + 1, 0.0);
    s.VY.assign(numel + 1, 0.0);
    for (int e = 1; e <= numel; ++e) {
        s.VX[e] = 100.0 * e + k;
        s.VY[e] = -(100.0 * e + k);
    }
    return s;
}

} // namespace

TEST(Histories, KeepsHeadsPressuresDischargesAndVelocityPairs) {
    const auto h = model(4, 9);
    history::Selection sel;
    // An entry of 0 in IH or IV is accepted here and yields 0 in its column, or two zeros for a
    // velocity pair, rather than an error.
    sel.IH = {2, 0};
    sel.IP = {4};
    sel.IQ = {1, 3};
    sel.IV = {7, 0, 9};
    history::Histories got;
    history::keep_step(got, h, sel, step(2, 4, 9));
    ASSERT_EQ(got.TIME, std::vector<double>{1.0});
    EXPECT_EQ(got.H[0], (std::vector<double>{2.5 + 20.0, 0.0})); // P + Y; entry 0 gives 0
    EXPECT_EQ(got.PH[0], (std::vector<double>{4.5}));
    EXPECT_EQ(got.Q[0], (std::vector<double>{-2.0, -6.0}));
    // Each IV entry yields a (VX, VY) pair in order, so three entries give six numbers: element 7
    // gives 702, -702, entry 0 gives 0, 0, and element 9 gives 902, -902.
    EXPECT_EQ(got.V[0], (std::vector<double>{702.0, -702.0, 0.0, 0.0, 902.0, -902.0}));
}

TEST(Histories, KeepsOnlyTheFirstNsmaxSteps) {
    const fs::path p =
        fs::temp_directory_path() / ("seepline_histories_" + std::to_string(::getpid()) + ".bin");
    {
        // The writer goes out of scope at the closing brace, before any reader opens the file.
        results::Writer w = results::create(p.string());
        results::write_header(w, model(3, 2));
        for (int k = 1; k <= 5; ++k) {
            const auto s = step(k, 3, 2);
            results::write_step(w, s.ISTEP, s.TIME, s.KODE, s.P, s.Q, s.VX, s.VY);
        }
    }
    struct Case {
        int NSMAX;
        std::vector<double> times;
        bool left_out; // a step of the file is not kept
    };
    // Five steps are on file. NSMAX 3 keeps the first three times and flags steps left out, NSMAX
    // 5 or 100 keeps all five with none left out, and NSMAX -1 keeps nothing but still flags the
    // unread steps.
    for (const Case& c : {Case{3, {0.5, 1.0, 1.5}, true}, Case{5, {0.5, 1.0, 1.5, 2.0, 2.5}, false},
                          Case{100, {0.5, 1.0, 1.5, 2.0, 2.5}, false}, Case{-1, {}, true}}) {
        // Each case opens a fresh reader, so it starts again at the first step.
        results::Reader r = results::open(p.string());
        const auto h = results::read_header(r);
        history::Selection sel;
        sel.NSMAX = c.NSMAX;
        sel.IH = {3};
        const auto got = history::collect(r, h, sel);
        EXPECT_EQ(got.TIME, c.times) << "NSMAX = " << c.NSMAX;
        EXPECT_EQ(got.H.size(), c.times.size());
        EXPECT_EQ(got.steps_left_out, c.left_out) << "NSMAX = " << c.NSMAX;
    }
    fs::remove(p);
}

// Each number is preceded by a comma; when the numbers run out inside the
// repeated group, the comma of the next field is still written, so a line
// that does not hold a full 200 ends with a comma.
TEST(HistoryFile, HeadingAndRowsFollowTheirLayouts) {
    // Heading integers take ',%8d', values take 10 mantissa digits, and the leading time is
    // written as a 7-digit mantissa below 1, so 86400 becomes 0.8640000E+05.
    const std::string text = history::format_history(
        {7, 7, 9, 9}, {0.0, 86400.0, -2.5e-3},
        {{1.0, -2.0, 0.0, 12345.678901234}, {1e-10, 0.5, -1e25, 3.0}, {0.1, 0.2, 0.3, 0.4}});
    EXPECT_EQ(text, ",       7,       7,       9,       9,\n"
                    "   0.0000000E+00,  1.0000000000E+00, -2.0000000000E+00,  0.0000000000E+00,"
                    "  1.2345678901E+04,\n"
                    "   0.8640000E+05,  1.0000000000E-10,  5.0000000000E-01, -1.0000000000E+25,"
                    "  3.0000000000E+00,\n"
                    "  -0.2500000E-02,  1.0000000000E-01,  2.0000000000E-01,  3.0000000000E-01,"
                    "  4.0000000000E-01,\n");
}

// The expected text of a heading and one row of n numbers 1, 2, ..., n at time 1.
static std::string numbered_history(int n) {
    // The row begins with time 1 in the scaled 0.xxxxxxxE form; each heading number adds ',%8d'
    // and each value adds ',%18.10E'.
    std::string head, row = "   0.1000000E+01";
    char buf[32];
    for (int j = 1; j <= n; ++j) {
        std::snprintf(buf, sizeof buf, ",%8d", j);
        head += buf;
        std::snprintf(buf, sizeof buf, ",%18.10E", static_cast<double>(j));
        row += buf;
        // A break follows every 200th number unless it is the last one, so 401 numbers give lines
        // of 200, 200 and 1.
        if (j % 200 == 0 && j < n) head += "\n", row += "\n";
    }
    // Only a line that is cut after exactly 200 numbers ends without a comma, so 400 numbers end
    // in '\n' while 201 end in ',\n'.
    const std::string end = n % 200 == 0 ? "\n" : ",\n";
    return head + end + row + end;
}

TEST(HistoryFile, MoreThanTwoHundredNumbersContinueOnTheNextLine) {
    // The counts sit just below, exactly at and just past the 200-per-line boundary, and at two
    // full lines.
    for (int n : {199, 200, 201, 203, 400, 401}) {
        std::vector<int> heading(n);
        std::vector<double> row(n);
        for (int j = 0; j < n; ++j) {
            heading[j] = j + 1;
            row[j] = j + 1.0;
        }
        EXPECT_EQ(history::format_history(heading, {1.0}, {row}), numbered_history(n))
            << n << " numbers";
    }
}

// The extractor sizes its arrays from the header, so models beyond the old
// fixed capacity of 50000 nodes and elements are followed like small ones.
TEST(Histories, ModelsBeyondFiftyThousandNodesAndElements) {
    // Both counts exceed 50000, and the last node and the last element are selected, so the
    // highest index of each array is read.
    const int numnp = 60001, numel = 50001;
    const fs::path p =
        fs::temp_directory_path() / ("seepline_large_" + std::to_string(::getpid()) + ".bin");
    {
        results::Writer w = results::create(p.string());
        results::write_header(w, model(numnp, numel));
        const auto s = step(1, numnp, numel);
        results::write_step(w, s.ISTEP, s.TIME, s.KODE, s.P, s.Q, s.VX, s.VY);
    }
    results::Reader r = results::open(p.string());
    const auto h = results::read_header(r);
    history::Selection sel;
    sel.IH = {numnp};
    sel.IV = {numel};
    const auto got = history::collect(r, h, sel);
    // The file is removed before the assertions, so a failing ASSERT does not leave it behind.
    fs::remove(p);
    ASSERT_EQ(got.TIME.size(), 1u);
    // The head is P + Y for step 1: (60001 + 0.25) + 10 * 60001.
    EXPECT_EQ(got.H[0], std::vector<double>{numnp + 0.25 + 10.0 * numnp});
    EXPECT_EQ(got.V[0], (std::vector<double>{100.0 * numel + 1, -(100.0 * numel + 1)}));
}
