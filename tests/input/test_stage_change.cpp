// Records read between stages: block A, the continuation record, block B.
#include "input_fixture.hpp"
#include "solver/input/stage_change.hpp"

#include <gtest/gtest.h>

#include <cstring>

namespace seep {
namespace {

using testing::Captured;
using testing::lines;
using testing::Scratch;

// Four nodes and two elements with 1-based arrays. Node 1 has code 1, and node 4 is seepage face 1
// with value 0.5. Nodes 3 and 4 lie at Y = 3.
struct Model {
    Controls c;
    Mesh m;
    Boundaries b;
    NodalState s;
    Model() {
        c.NUMNP = m.NUMNP = 4;
        c.NUMEL = m.NUMEL = 2;
        c.NUMMAT = 2;
        m.X = {0, 0, 1, 0, 1};
        m.Y = {0, 0, 0, 3, 3};
        // Element 2 has material 2, which the block B test sets to 0.
        m.KX = {{}, {1, 2, 4, 3, 1}, {1, 2, 4, 3, 2}};
        s.P = {0, 1, 1, 1, 1};
        s.P1 = s.P;
        s.Q = {0, 0, 0, 0, 0};
        s.KODE = {0, 1, 0, 0, 0};
        b.NSEEP = 2;
        b.SFNODE = {0, 4, 0};
        b.SFVAL = {0, 0.5, 0};
        b.SFCOUNT = {0, 1, 0};
        b.SFSIGN = {0, -1, -1};
    }
};

TEST(BlockA, ImpliedDecimalsTotalHeadAndEchoToBothChannels) {
    Scratch sc;
    Captured u20(sc, 20, "u20"), u8(sc, 8, "u8");
    Model x;
    // IHEAD = 1 makes the head read count as total head. The stored pressure is that head minus
    // the node's Y, and the echo still prints the head as read.
    x.c.IHEAD = 1;
    // Two node records and two face records. Node 4's head 5.0 minus Y = 3 gives the 2.0 checked
    // below, and its flux 25 reads as 0.025.
    rec::InFile in = sc.input("    2    2\n         3        0.\n         4       -1.\n"
                              "         3         1      1500         0\n"
                              "         4        -1     5.0       25\n");
    // The starting 1 is overwritten by the face count read, 2.
    int nsf = 1;
    read_block_a(in, x.c, x.m, x.b, x.s, nsf, u20.ch, u8.ch);
    EXPECT_EQ(nsf, 2);
    // The faces read replace the old face on node 4.
    EXPECT_EQ(x.b.SFNODE, (std::vector<int>{0, 3, 4}));
    EXPECT_EQ(x.b.SFVAL, (std::vector<double>{0, 0.0, -1.0}));
    EXPECT_EQ(x.b.SFCOUNT, (std::vector<int>{0, 1, 1}));
    EXPECT_EQ(x.b.SFSIGN, (std::vector<int>{0, -1, -1}));
    // 1500 without a point reads as 1.5; node 3 lies at Y = 3.
    EXPECT_EQ(x.s.KODE, (std::vector<int>{0, 1, 0, 1, -1}));
    EXPECT_DOUBLE_EQ(x.s.P1[3], 1.5 - 3.0);
    EXPECT_EQ(x.s.P1[4], 2.0);
    // P is given the same values as P1.
    EXPECT_EQ(x.s.P, x.s.P1);
    EXPECT_EQ(x.s.Q[4], 0.025);
    const std::string echo = lines(
        {"", "", "", " **** NEW B.C. FOR  STEADY ---> NONSTEADY STATE PROBLEM *******", "", "", "",
         "", "***NUMBER OF VARIABLE NODES***   2", " ***NUMBER OF SEEPAGE FACE*****   2", "", "",
         "", "  NODE NO.      KODE      HEAD              Q", "",
         "         3         1   0.150000E+01   0.000000E+00",
         "         4        -1   0.500000E+01   0.250000E-01"});
    // Both channels receive the identical echo.
    EXPECT_EQ(u20.text(), echo);
    EXPECT_EQ(u8.text(), echo);
}

// Only digits without a point carry the three implied decimals; a point or
// an exponent gives the number as written.
TEST(BlockA, HeadAndFluxFieldsWithPointOrExponentAreTakenAsWritten) {
    const struct {
        const char* field;
        double value;
    } cases[] = {
        {"1500", 1.5},     {"-25", -0.025},  {"1500.", 1500.0}, {"15E2", 1500.0},
        {"15e+2", 1500.0}, {"15D2", 1500.0}, {"15+2", 1500.0},  {"25E-3", 0.025},
        {"1.5E3", 1500.0}, {"-4E0", -4.0},   {"", 0.0},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.field);
        Scratch sc;
        Captured u20(sc, 20, "u20"), u8(sc, 8, "u8");
        Model x;
        std::string deck = "    1    0\n         2         1";
        // The record begins with node 2 and code 1 in columns 1-20. The same field then fills both
        // the head field (21-30) and the flux field (31-40), so both must read to k.value.
        for (int field = 0; field < 2; ++field) {
            deck.append(10 - std::strlen(k.field), ' ');
            deck.append(k.field);
        }
        deck.append("\n");
        rec::InFile in = sc.input(deck);
        int nsf = 0;
        read_block_a(in, x.c, x.m, x.b, x.s, nsf, u20.ch, u8.ch);
        EXPECT_EQ(x.s.P1[2], k.value);
        EXPECT_EQ(x.s.Q[2], k.value);
    }
}

TEST(BlockA, NothingToChangeReadsOneLine) {
    Scratch sc;
    Captured u20(sc, 20, "u20"), u8(sc, 8, "u8");
    Model x;
    const NodalState before = x.s;
    // A blank block A record gives zero nodes and zero faces, so nothing further belongs to block
    // A.
    rec::InFile in = sc.input("\n    1\n");
    int nsf = 1;
    read_block_a(in, x.c, x.m, x.b, x.s, nsf, u20.ch, u8.ch);
    EXPECT_EQ(nsf, 0);
    EXPECT_EQ(in.line_no, 1);
    EXPECT_EQ(x.s.P1, before.P1);
    EXPECT_EQ(x.s.KODE, before.KODE);
    // The next record, "    1", is left for the continuation read.
    EXPECT_EQ(read_continuation(in), 1);
}

TEST(Continuation, BlankOrZeroEndsAndEndOfFileIsAnError) {
    Scratch sc;
    // Only columns 1-5 are read, so "    2    9" returns 2. The following read finds end of file.
    rec::InFile in = sc.input("\n    0\n   -3\n    2    9\n");
    EXPECT_EQ(read_continuation(in), 0);
    EXPECT_EQ(read_continuation(in), 0);
    EXPECT_EQ(read_continuation(in), -3);
    EXPECT_EQ(read_continuation(in), 2);
    EXPECT_THROW(read_continuation(in), rec::InputError);
}

TEST(BlockB, ListsChangeTheNamedEntriesAndTheTimeControlWithTheirEcho) {
    Scratch sc;
    Captured u8(sc, 8, "u8");
    Model x;
    // The count record asks for two code records, one head, one flux and one element material. The
    // element list is followed by the time record and a continuation record.
    rec::InFile in = sc.input("         2         1         1         1\n"
                              "         2         1\n"
                              "         2         3\n" // the later record wins
                              "         4      -2.5\n"
                              "         3      0.01\n"
                              "         2         0\n"
                              "        2.       10.       1.5      100.     0.001\n"
                              "    0\n");
    read_block_b(in, x.c, x.m, x.s, u8.ch);
    EXPECT_EQ(x.s.KODE, (std::vector<int>{0, 1, 3, 0, 0}));
    EXPECT_EQ(x.s.P1, (std::vector<double>{0, 1, 1, 1, -2.5}));
    // Block B changes P1 only, so P keeps its starting values.
    EXPECT_EQ(x.s.P, (std::vector<double>{0, 1, 1, 1, 1})); // reset later by the analysis
    EXPECT_EQ(x.s.Q[3], 0.01);
    EXPECT_EQ(x.m.KX[2][4], 0);
    EXPECT_EQ(x.m.KX[1][4], 1);
    EXPECT_EQ(x.c.DT, 2.0);
    EXPECT_EQ(x.c.DTMAX, 10.0);
    EXPECT_EQ(x.c.DMUL, 1.5);
    EXPECT_EQ(x.c.TMAX, 100.0);
    EXPECT_EQ(x.c.TOL, 0.001);
    // The time record is the last one block B reads, so the continuation record comes next.
    EXPECT_EQ(read_continuation(in), 0);
    // Each code record is echoed under its own header, which is why the KODE header appears twice.
    EXPECT_EQ(u8.text(), lines({"",
                                " ***** NEW B.C. NONSTEADY ---> NONSTEADY  *****",
                                "",
                                "",
                                "    N        KODE(N)",
                                "",
                                "         2          1",
                                "",
                                "    N        KODE(N)",
                                "",
                                "         2          3",
                                "",
                                "    N          P1(N)",
                                "",
                                "         4 -0.2500000E+01",
                                "",
                                "    N      Q(N)",
                                "",
                                "         3 0.100E-01",
                                "",
                                "    N        KX(N,5)",
                                "",
                                "         2          0",
                                "",
                                "        DT     DTMAX      DMUL      TMAX       TOL",
                                "",
                                " 0.200E+01 0.100E+02 0.150E+01 0.100E+03 0.100E-02"}));
}

TEST(BlockB, ZeroCountsReadOnlyTheCountsAndTheTimeRecord) {
    Scratch sc;
    Captured u8(sc, 8, "u8");
    Model x;
    // Counts of 0 and -1 read no list records, so only the count and time records are consumed.
    rec::InFile in =
        sc.input("         0        -1\n        1.        2.        3.        4.        5.\n");
    read_block_b(in, x.c, x.m, x.s, u8.ch);
    EXPECT_EQ(in.line_no, 2);
    EXPECT_EQ(x.c.TOL, 5.0);
}

} // namespace
} // namespace seep
