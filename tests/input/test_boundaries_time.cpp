// Line-by-line consumption of the boundary data, and the time record with
// its defaults, print-out times and the echo of unusual switches.
#include "input_fixture.hpp"
#include "solver/input/boundary_input.hpp"
#include "solver/input/control_records.hpp"

#include <gtest/gtest.h>

namespace seep {
namespace {

using testing::Captured;
using testing::lines;
using testing::Scratch;

// Builds a model with numnp nodes and one element; all other controls keep their defaults, so only
// the sections a test switches on are read.
Controls model(int numnp) {
    Controls c;
    c.NUMNP = numnp;
    c.NUMEL = 1;
    return c;
}

// This marker follows the data, so expect_next can confirm that the reader stopped exactly before
// it, neither short of it nor past it.
const std::string kNext = "NEXT RECORD\n";

void expect_next(rec::InFile& in) {
    // value_or turns a missing line into an empty string, so reading too far shows up as a failed
    // comparison.
    EXPECT_EQ(rec::read_line(in).value_or(""), "NEXT RECORD");
}

TEST(BoundaryData, HeadBoundaryListsTablesAndLengthsTakeTheirOwnLines) {
    Scratch sc;
    Controls c = model(20);
    c.NBH = 2;
    c.NNBH = 9;
    c.NTBH = 2;
    // Each head boundary takes a count line and then its nodes at I10, seven per line, so 9 nodes
    // take two lines. The table-size line "1 2" follows, then one line per table of alternating
    // time and value, so the second table gives times {0, 1}.
    rec::InFile in =
        sc.input("    3\n         1         2         3\n    9\n"
                 "        11        12        13        14        15        16        17\n"
                 "        18        19\n"
                 "    1    2\n"
                 "        0.        5.\n"
                 "        0.        6.        1.        6.\n" +
                 kNext);
    Boundaries b;
    NodalState s;
    read_boundaries(in, c, b, s);
    ASSERT_EQ(b.HEADB.size(), 2u);
    EXPECT_EQ(b.HEADB[0].nodes, (std::vector<int>{1, 2, 3}));
    EXPECT_EQ(b.HEADB[1].nodes, (std::vector<int>{11, 12, 13, 14, 15, 16, 17, 18, 19}));
    EXPECT_EQ(b.HEADB[0].table.second, (std::vector<double>{5}));
    EXPECT_EQ(b.HEADB[1].table.first, (std::vector<double>{0, 1}));
    expect_next(in);
}

TEST(BoundaryData, EmptyNodeListAndEmptyTableStillTakeOneLineEach) {
    Scratch sc;
    Controls c = model(4);
    c.NBQ = 1;
    // A count of 0 is still followed by one blank line for its node list, and a table size of 0 by
    // one blank line for its table.
    rec::InFile in = sc.input("    0\n\n    0\n\n" + kNext);
    Boundaries b;
    NodalState s;
    read_boundaries(in, c, b, s);
    ASSERT_EQ(b.FLUXB.size(), 1u);
    EXPECT_TRUE(b.FLUXB[0].nodes.empty());
    EXPECT_EQ(b.FLUXB[0].table.size(), 0u);
    expect_next(in);
}

TEST(BoundaryData, BothWellListsShareOneRunOfLines) {
    Scratch sc;
    Controls c = model(12);
    c.NWL1 = 5;
    c.NWL2 = 3;
    c.IWBOT = 2;
    c.IWTOP = 9;
    // The well lists have no count lines of their own: NWL1 + NWL2 = 8 nodes are read as one run,
    // seven per line, and split 5 and 3. The next line's third real is QW, its fourth sets both HW
    // and HW1, and its fifth is WRELAX.
    rec::InFile in =
        sc.input("         1         2         3         4         5         6         7\n"
                 "         8\n"
                 "       0.3       0.1        1.        4.      0.25\n" +
                 kNext);
    Boundaries b;
    NodalState s;
    read_boundaries(in, c, b, s);
    EXPECT_EQ(b.WL1, (std::vector<int>{1, 2, 3, 4, 5}));
    EXPECT_EQ(b.WL2, (std::vector<int>{6, 7, 8}));
    EXPECT_EQ(b.IWBOT, 2);
    EXPECT_EQ(b.IWTOP, 9);
    EXPECT_EQ(b.QW, 1.0);
    EXPECT_EQ(s.HW, 4.0);
    EXPECT_EQ(s.HW1, 4.0);
    EXPECT_EQ(b.WRELAX, 0.25);
    expect_next(in);
}

TEST(BoundaryData, FactorsWithoutInfiltrationAreNotReadAndRepeatedFactorsKeepTheLast) {
    Scratch sc;
    {
        Controls c = model(3);
        c.IFAC = 1;
        // With IFAC set but NINF 0, no line is consumed, and FNOD holds 1 in all NUMNP + 1 slots.
        rec::InFile in = sc.input(kNext);
        Boundaries b;
        NodalState s;
        read_boundaries(in, c, b, s);
        EXPECT_EQ(b.FNOD, (std::vector<double>{1, 1, 1, 1}));
        expect_next(in);
    }
    Controls c = model(3);
    c.NINF = 1;
    c.IFAC = 1;
    // The first line gives QPOT = 1, and the next gives infiltration node 2. The count of factor
    // records, 2, is read despite the trailing text. Both records name node 2, so FNOD(2) keeps
    // the later 0.25.
    rec::InFile in = sc.input("        1.      -50.\n         2\n    2 junk\n"
                              "         2       0.5\n         2      0.25\n" +
                              kNext);
    Boundaries b;
    NodalState s;
    read_boundaries(in, c, b, s);
    EXPECT_EQ(b.FNOD, (std::vector<double>{1, 1, 0.25, 1}));
    EXPECT_EQ(b.INFNODE, (std::vector<int>{0, 2}));
    EXPECT_EQ(b.EVFAC, (std::vector<double>{0.1, 0.1}));
    EXPECT_EQ(b.INFTAB.size(), 0u);
    EXPECT_EQ(s.QPOT, 1.0);
    expect_next(in);
}

TEST(TimeRecord, DefaultsAndTheIterationLimitOfTheConjugateGradients) {
    struct Case {
        const char* record;
        double pcgtol;
        long long pcgfac;
    };
    // With NUMNP = 1000, a factor field of 3 gives PCGFAC 3000, while 0 or -2 gives 5000; a PCGTOL
    // of 0 or a negative one falls back to 1.0E-8.
    const Case cases[] = {
        {"        1.       10.        2.      100.      0.01        0.    0", 1.0E-8, 5000},
        {"        1.       10.        2.      100.      0.01    1.E-12    3", 1.0E-12, 3000},
        {"        1.       10.        2.      100.      0.01    -1.E-6   -2", 1.0E-8, 5000},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.record);
        Scratch sc;
        Captured con(sc, 0, "con");
        Controls c = model(1000);
        rec::InFile in = sc.input(std::string(k.record) + "\n" + kNext);
        read_time_record(in, c, con.ch);
        EXPECT_EQ(c.DT, 1.0);
        EXPECT_EQ(c.DTMAX, 10.0);
        EXPECT_EQ(c.DMUL, 2.0);
        EXPECT_EQ(c.TMAX, 100.0);
        EXPECT_EQ(c.TOL, 0.01);
        EXPECT_EQ(c.PCGTOL, k.pcgtol);
        EXPECT_EQ(c.PCGFAC, k.pcgfac);
        // No console output is expected from these records, unlike the print-out case below.
        EXPECT_EQ(con.text(), "");
        expect_next(in);
    }
}

TEST(TimeRecord, PrintOutTimesRunOverLinesAndMayRepeat) {
    Scratch sc;
    Captured con(sc, 0, "con");
    Controls c = model(4);
    c.NT = 8;
    // The first line holds DT, DTMAX, DMUL, TMAX and TOL. The NT = 8 print-out times then run
    // seven per line onto a second line. TPRINT keeps a 0 in slot 0 ahead of them, and the
    // repeated 3 is kept.
    rec::InFile in =
        sc.input("        1.        5.        2.       10.        0.\n"
                 "        1.        2.        3.        3.        5.        6.        7.\n"
                 "        8.\n" +
                 kNext);
    read_time_record(in, c, con.ch);
    EXPECT_EQ(c.TPRINT, (std::vector<double>{0, 1, 2, 3, 3, 5, 6, 7, 8}));
    // A nonzero NT is echoed to the console as the free-format pair of NT and 8.
    EXPECT_EQ(con.text(), rec::format_free({"NT", 8}));
    expect_next(in);
}

TEST(ControlEcho, SwitchesOutsideTheirValuesPrintNoLineAndNoPrintOutBlock) {
    Scratch sc;
    Captured u8(sc, 8, "u8");
    Controls c = model(3);
    // IFLOW 7, KSTAGE 5, ICONF 2 and NT 0 are each outside the values that add lines, so only the
    // fixed blocks are printed, and echoing leaves IFLOW unchanged.
    c.TITLE = std::string(80, ' ');
    c.IFLOW = c.IFLOW_READ = 7;
    c.KSTAGE = 5;
    c.ICONF = 2;
    c.NT = 0;
    c.OMEGA = 0.25;
    c.DT = c.DTMAX = c.DMUL = c.TMAX = c.TOL = 1.0;
    Mesh m;
    m.MBAND = 2;
    echo_controls(u8.ch, c, m);
    EXPECT_EQ(c.IFLOW, 7);
    EXPECT_EQ(u8.text(), lines({"",
                                "",
                                "",
                                std::string(80, ' '),
                                "",
                                " NUMBER OF NODAL POINTS-------         3",
                                " BAND WIDTH ------------------         2",
                                " NUMBER OF ELEMENTS ----------         1",
                                " NUMBER OF MATERIALS ---------         0",
                                " MAX NUMBER OF ITERATIONS ----         0",
                                " MAX NUMBER OF ITERATIONS(T=0)         0",
                                " ELEMENT TYPE TRIAN/0 IPARTA/1         0",
                                " SOLVER CHOICE GE/0 PCG/1              0",
                                "",
                                "",
                                " OMEGA [P1*OMEGA+P*(1.0-OMEGA)] =    0.25000",
                                "",
                                "",
                                " INITIAL TIME-----------  1.000E+00",
                                " MAXIMUM TIME-----------  1.000E+00",
                                " MULTIPLY FACTOR--------  1.000E+00",
                                " FINAL TIME-------------  1.000E+00",
                                " PRINT OUT STEP-(NT)----          0",
                                " MINIMUM ERROR----------  1.000E+00",
                                ""}));
}

TEST(ControlRecords, DefaultsOfRestartsAndSteadyIterations) {
    Scratch sc;
    // Zero and negative fields in these records are replaced by defaults; for example, ITMAX0
    // comes out as 20 and NRECUL as 3.
    rec::InFile in =
        sc.input("T\n         9         4    1    1    1    0   -1    1    0    2\n"
                 "    0    0    0       0.    0\n"
                 "         0         0         0         0         0\n"
                 "    0    0    0    0    0    0\n"
                 "   -1    0   -5    1    0    0    0    1    1    1    1    1    1    1\n" +
                 kNext);
    Controls c;
    read_control_records(in, c);
    // The one-character title is padded with blanks to 80 columns.
    EXPECT_EQ(c.TITLE, "T" + std::string(79, ' '));
    EXPECT_EQ(c.NUMNP, 9);
    EXPECT_EQ(c.NSF, 2);
    EXPECT_EQ(c.ITMAX, 1); // raised with the seepage faces, not here
    EXPECT_EQ(c.NRECUL, 3);
    EXPECT_EQ(c.ITMAX0, 20);
    EXPECT_EQ(c.IMESH, 1);
    EXPECT_EQ(c.NSOLV, 1);
    EXPECT_EQ(c.ICON, 1);
    // read_table_sizes consumes the last line, leaves both tables as {1, 1}, and stops before the
    // marker.
    read_table_sizes(in, c);
    EXPECT_EQ(c.NTKR, (std::vector<int>{1, 1}));
    EXPECT_EQ(c.NTPH, (std::vector<int>{1, 1}));
    expect_next(in);
}

} // namespace
} // namespace seep
