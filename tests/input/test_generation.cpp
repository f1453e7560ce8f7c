// Generation rules of the element and node records, the inactive-element
// rule, the band width and the soil-surface widths.
#include "input_fixture.hpp"
#include "solver/input/elements.hpp"
#include "solver/input/nodes.hpp"

#include <cmath>
#include <gtest/gtest.h>

namespace seep {
namespace {

using testing::Captured;
using testing::Scratch;

// Right-justifies `v` in w columns.
std::string rj(int w, const std::string& v) {
    // The value must fit in w columns.
    return std::string(w - v.size(), ' ') + v;
}

// Element record layout: number and four corners (I10 each), material (I5) and angle (F10). An
// empty angle leaves its field blank.
std::string element(int n, int c1, int c2, int c3, int c4, int mat, const std::string& angle) {
    return rj(10, std::to_string(n)) + rj(10, std::to_string(c1)) + rj(10, std::to_string(c2)) +
           rj(10, std::to_string(c3)) + rj(10, std::to_string(c4)) + rj(5, std::to_string(mat)) +
           rj(10, angle) + "\n";
}

// Node record layout: number (I10), KODE (I5), then X, Y, head and Q (F10 each). An empty string
// leaves its field blank.
std::string node(int n, int kode, const std::string& x, const std::string& y,
                 const std::string& head, const std::string& q) {
    return rj(10, std::to_string(n)) + rj(5, std::to_string(kode)) + rj(10, x) + rj(10, y) +
           rj(10, head) + rj(10, q) + "\n";
}

// Only the counts the readers need are set here, and NUMMAT is 2 in every test.
Controls controls(int numnp, int numel) {
    Controls c;
    c.NUMNP = numnp;
    c.NUMEL = numel;
    c.NUMMAT = 2;
    return c;
}

struct ElementRun {
    Mesh m;
    std::string u20, u8;
};

// Each call gets its own Scratch, so the unit-20 and unit-8 texts hold only this run's output.
ElementRun run_elements(const Controls& c, const std::string& text) {
    Scratch s;
    Captured u20(s, 20, "u20"), u8(s, 8, "u8");
    rec::InFile in = s.input(text);
    ElementRun r;
    read_elements(in, c, r.m, u20.ch, u8.ch);
    r.u20 = u20.text();
    r.u8 = u8.text();
    return r;
}

using Corners = std::array<int, 5>;

// The gap before record 3 is filled from element 1: each corner goes up by 1 and the material and
// angle are copied, giving {2, 3, 6, 5, 1}. Record 3 has all corners zero, so it continues the
// same step to {3, 4, 7, 6}. It still takes material 2 and the 30° angle from its own record.
TEST(ElementGeneration, GapIsFilledFromTheElementBeforeAndRecordWithoutCornersContinues) {
    ElementRun r = run_elements(controls(8, 3),
                                element(1, 1, 2, 5, 4, 1, "0.") + element(3, 0, 0, 0, 0, 2, "30."));
    EXPECT_EQ(r.m.KX[1], (Corners{1, 2, 5, 4, 1}));
    EXPECT_EQ(r.m.KX[2], (Corners{2, 3, 6, 5, 1}));
    EXPECT_EQ(r.m.KX[3], (Corners{3, 4, 7, 6, 2}));
    EXPECT_EQ(r.m.SINA[2], 0.0);
    EXPECT_EQ(r.m.COSA[2], 1.0);
    // The angle is turned into radians with this exact factor, so the results match bit for bit.
    // The NEAR check confirms that sin 30° ≈ 0.5.
    EXPECT_EQ(r.m.SINA[3], std::sin(30.0 * 0.017453292522222223));
    EXPECT_EQ(r.m.COSA[3], std::cos(30.0 * 0.017453292522222223));
    EXPECT_NEAR(r.m.SINA[3], 0.5, 1e-9);
}

// A zero fourth corner repeats the third: {1, 2, 3, 3}. The generated element 2 keeps that shape
// as {2, 3, 4, 4} and copies the 45° angle. Element 3's blank angle reads as 0.
TEST(ElementGeneration, ZeroFourthCornerMakesATriangleAndGapsCopyIt) {
    ElementRun r = run_elements(controls(9, 3),
                                element(1, 1, 2, 3, 0, 1, "45.") + element(3, 4, 5, 6, 0, 2, ""));
    EXPECT_EQ(r.m.KX[1], (Corners{1, 2, 3, 3, 1}));
    EXPECT_TRUE(is_triangle(r.m.KX[1]));
    EXPECT_EQ(r.m.KX[2], (Corners{2, 3, 4, 4, 1}));
    EXPECT_EQ(r.m.SINA[2], r.m.SINA[1]);
    EXPECT_EQ(r.m.KX[3], (Corners{4, 5, 6, 6, 2}));
    EXPECT_EQ(r.m.SINA[3], 0.0);
}

// The records come as 1, 2, 1. The third rewrites element 1 as {7, 8, 9, 9, 2}, and element 2
// keeps its own record. Element 3 is still generated from element 2 as {3, 4, 7, 6, 1}, not from
// the rewritten element 1.
TEST(ElementGeneration, LowerNumberOverwritesAndTheCurrentElementIsGenerated) {
    ElementRun r =
        run_elements(controls(9, 3), element(1, 1, 2, 5, 4, 1, "") + element(2, 2, 3, 6, 5, 1, "") +
                                         element(1, 7, 8, 9, 9, 2, ""));
    EXPECT_EQ(r.m.KX[1], (Corners{7, 8, 9, 9, 2}));
    EXPECT_EQ(r.m.KX[2], (Corners{2, 3, 6, 5, 1}));
    EXPECT_EQ(r.m.KX[3], (Corners{3, 4, 7, 6, 1}));
}

// With IELFMT = 1 the values are separated by blanks or commas, and the angle 30 has no decimal
// point. Corners, angles and the unit-8 echo must still match the fixed-column run exactly.
TEST(ElementGeneration, FreeFormatGivesTheSameElementsAsFixedColumns) {
    Controls c = controls(8, 3);
    ElementRun fixed =
        run_elements(c, element(1, 1, 2, 5, 4, 1, "0.") + element(3, 0, 0, 0, 0, 2, "30."));
    c.IELFMT = 1;
    ElementRun free = run_elements(c, "1 1 2 5 4 1 0.\n3,0,0,0,0,2,30\n");
    EXPECT_EQ(free.m.KX, fixed.m.KX);
    EXPECT_EQ(free.m.SINA, fixed.m.SINA);
    EXPECT_EQ(free.u8, fixed.u8);
}

TEST(BandWidth, LargestCornerSpreadOfActiveElementsPlusOne) {
    // Element 2 is inactive and its spread of 9 does not count; element 4
    // equals the spread of element 3 and does not replace it.
    ElementRun r = run_elements(controls(12, 4),
                                element(1, 1, 2, 5, 4, 1, "") + element(2, 1, 2, 10, 9, 0, "") +
                                    element(3, 2, 3, 7, 6, 1, "") + element(4, 3, 4, 8, 0, 2, ""));
    // The spreads are 5 − 1 = 4 for element 1, 7 − 2 = 5 for element 3 and 8 − 3 = 5 for triangle
    // 4. So MBAND = 5 + 1 = 6, taken at element 3.
    EXPECT_EQ(r.m.MBAND, 6);
    EXPECT_EQ(r.m.MBAND_ELEM, 3);
    // The band-width message is the whole of unit 20 and the last lines of unit 8, after the
    // element echo.
    const std::string msg = "\n\n\n ***** BAND WIDTH =     6  ELEM =         3\n";
    EXPECT_EQ(r.u20, msg);
    ASSERT_GE(r.u8.size(), msg.size());
    EXPECT_EQ(r.u8.substr(r.u8.size() - msg.size()), msg);
}

// With no active element, MBAND is 1 and the element number is 0.
TEST(BandWidth, NoActiveElementGivesOneAndElementZero) {
    ElementRun r = run_elements(controls(4, 1), element(1, 1, 2, 4, 3, 0, ""));
    EXPECT_EQ(r.m.MBAND, 1);
    EXPECT_EQ(r.m.MBAND_ELEM, 0);
}

struct NodeRun {
    bool ok = false;
    std::string error;
    Mesh m;
    NodalState s;
    Boundaries b;
    std::string u20, u8;
};

// infnodes becomes the infiltration node list before reading; callers pass a leading 0 so the
// nodes start at index 1. An empty error string marks success.
NodeRun run_nodes(const Controls& c, const Mesh& mesh, const std::string& text,
                  std::vector<int> infnodes = {}) {
    Scratch s;
    Captured u20(s, 20, "u20"), u8(s, 8, "u8");
    rec::InFile in = s.input(text);
    NodeRun r;
    r.m = mesh;
    r.b.INFNODE = std::move(infnodes);
    r.error = read_nodes(in, c, r.m, r.s, r.b, u20.ch, u8.ch).error;
    r.ok = r.error.empty();
    r.u20 = u20.text();
    r.u8 = u8.text();
    return r;
}

// KX gets an empty slot 0, so element L is KX[L].
Mesh mesh_of(std::vector<Corners> kx) {
    Mesh m;
    m.NUMEL = static_cast<int>(kx.size());
    m.KX.assign(1, Corners{});
    m.KX.insert(m.KX.end(), kx.begin(), kx.end());
    return m;
}

// Nodes 2 to 4 are spaced evenly between records 1 and 5: X steps by 1, Y by 2, and head by (2 −
// 10) / 4 = −2. KODE 1 and Q 0.5 are copied from node 1. Node 5 keeps its own KODE of 0, and its
// blank Q reads as 0.
TEST(NodeGeneration, GapNodesInterpolateCoordinatesAndHeadsAndCopyCodeAndFlux) {
    Controls c = controls(5, 1);
    NodeRun r = run_nodes(c, mesh_of({{1, 2, 5, 4, 1}}),
                          node(1, 1, "0.", "0.", "10.", "0.5") + node(5, 0, "4.", "8.", "2.", ""));
    ASSERT_TRUE(r.ok);
    EXPECT_EQ(r.m.X, (std::vector<double>{0, 0, 1, 2, 3, 4}));
    EXPECT_EQ(r.m.Y, (std::vector<double>{0, 0, 2, 4, 6, 8}));
    EXPECT_EQ(r.s.P1, (std::vector<double>{0, 10, 8, 6, 4, 2}));
    EXPECT_EQ(r.s.P, r.s.P1);
    EXPECT_EQ(r.s.KODE, (std::vector<int>{0, 1, 1, 1, 1, 0}));
    EXPECT_EQ(r.s.Q, (std::vector<double>{0, 0.5, 0.5, 0.5, 0.5, 0}));
}

// With IHEAD = 1 the head field is total head, and Y is subtracted from it: 12 − 10 = 2 at node 1
// and 6 − 0 = 6 at node 3. Node 2, between them, gets 4.
TEST(NodeGeneration, TotalHeadIsTurnedIntoPressureHeadBeforeInterpolation) {
    Controls c = controls(3, 1);
    c.IHEAD = 1;
    NodeRun r = run_nodes(c, mesh_of({{1, 2, 3, 3, 1}}),
                          node(1, 1, "0.", "10.", "12.", "") + node(3, 0, "2.", "0.", "6.", ""));
    ASSERT_TRUE(r.ok);
    EXPECT_EQ(r.s.P1[1], 2.0);
    EXPECT_EQ(r.s.P1[3], 6.0);
    EXPECT_EQ(r.s.P1[2], 4.0);
}

struct NodeErrorCase {
    const char* name;
    int numnp;
    std::string records;
    std::string message; // on u20, as it has always been written
    std::string where;   // the start of the error: the offending record's field
    std::string what;    // a part of the reason
};

// The node-number error keeps its console line and echoes nothing, and its
// reason names the record as every other input error does.
TEST(NodeGeneration, NodeNumberErrorsTakeTheNpinPathWithoutEchoAndNameTheRecord) {
    const std::string at2 = "model.dat line 2, columns 1-10 (I10): ";
    const NodeErrorCase cases[] = {
        {"repeated node", 3, node(1, 0, "0", "0", "0", "") + node(1, 0, "1", "0", "0", ""),
         " ERROR IN NPIN AT N=         1\n", at2,
         "node number = 1 is lower than the next node "
         "expected, 2"},
        {"out of order", 4,
         node(1, 0, "0", "0", "0", "") + node(3, 0, "1", "0", "0", "") +
             node(2, 0, "1", "0", "0", ""),
         " ERROR IN NPIN AT N=         2\n", "model.dat line 3, columns 1-10 (I10): ",
         "node number = 2 is lower than the next node expected, 4"},
        {"first record not node 1", 3, node(2, 0, "0", "0", "0", ""),
         " ERROR IN NPIN AT N=         2\n",
         "model.dat line 1, columns 1-10 (I10): ", "the first node record must be node 1, found 2"},
        {"node above NUMNP", 3, node(1, 0, "0", "0", "0", "") + node(7, 0, "1", "0", "0", ""),
         " ERROR IN NPIN AT N=         7\n", at2, "node number = 7 is above NUMNP = 3"},
        {"node zero first", 3, node(0, 0, "0", "0", "0", ""), " ERROR IN NPIN AT N=         0\n",
         "model.dat line 1, columns 1-10 (I10): ", "must be node 1, found 0"},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.name);
        NodeRun r = run_nodes(controls(k.numnp, 1), mesh_of({{1, 2, 3, 3, 1}}), k.records);
        EXPECT_FALSE(r.ok);
        EXPECT_EQ(r.u20, k.message);
        EXPECT_EQ(r.u8, "");
        // rfind from position 0 checks that the error begins with the record's location.
        EXPECT_EQ(r.error.rfind(k.where, 0), 0u) << r.error;
        EXPECT_NE(r.error.find(k.what), std::string::npos) << r.error;
    }
}

// Free-form node records have no columns: the error names the line and the
// value's place in the record.
TEST(NodeGeneration, FreeFormNodeNumberErrorNamesTheLine) {
    Controls c = controls(3, 1);
    c.INPFMT = 1;
    NodeRun r = run_nodes(c, mesh_of({{1, 2, 3, 3, 1}}), "1 0 0. 0. 0. 0.\n\n5 0 1. 0. 0. 0.\n");
    EXPECT_FALSE(r.ok);
    EXPECT_EQ(r.error, "model.dat line 3: node number = 5 is above NUMNP = 3 (free-form value 1)");
}

TEST(InactiveElements, FreeNodesUsedOnlyByInactiveElementsBecomePrescribed) {
    // Element 1 (active) uses 1 2 5 4, element 2 (material 0) uses 2 3 6 5,
    // element 3 (material -1) is a triangle 3 6 9 with 9 beyond NUMNP.
    Controls c = controls(6, 3);
    Mesh mesh = mesh_of({{1, 2, 5, 4, 1}, {2, 3, 6, 5, 0}, {3, 6, 9, 9, -1}});
    std::string text;
    // Node 4 is read with KODE −2, and node numbers index this array from 1.
    const int kode[] = {0, 0, 0, -2, 0, 0, 0};
    for (int n = 1; n <= 6; ++n) text += node(n, kode[n], std::to_string(n), "0", "0", "");
    NodeRun r = run_nodes(c, mesh, text);
    ASSERT_TRUE(r.ok);
    // Nodes 3 and 6 appear only in the inactive elements 2 and 3, so they become 1. Nodes 2 and 5
    // are shared with active element 1 and stay 0. Node 4's −2 ends as 0. Corner 9, above NUMNP =
    // 6, raises no error.
    EXPECT_EQ(r.s.KODE, (std::vector<int>{0, 0, 0, 1, 0, 0, 1}));
}

// WIDTH is indexed by list position, not node number, and slot 0 is unused. In the plane cases
// (IFLOW 0 and 2) each node gets half of each adjacent segment: nodes at X = 0, 2 and 7 get 1, 1 +
// 2.5 = 3.5 and 2.5. For IFLOW 1 and 3, the segment from 0 to 2 gives 3π to the node at 0 and π to
// the node at 2. A zero entry drops both of its segments, so only the segment from 3 to 7 counts,
// giving 2 and 2.
TEST(SurfaceWidth, PlaneAndAxisymmetricWidthsAndSkippedEntries) {
    struct Case {
        const char* name;
        int iflow;
        std::vector<int> list;
        std::vector<double> width;
    };
    constexpr double kPi = 3.141592654;
    // Nodes 1..4 at X = 0, 2, 3, 7.
    const Case cases[] = {
        {"plane", 0, {0, 1, 2}, {0, 1, 1}},
        {"vertical plane", 2, {0, 1, 2, 4}, {0, 1, 3.5, 2.5}},
        {"axisymmetric",
         1,
         {0, 1, 2},
         {0, 1 * kPi * (0 + 3 * 2.0) / 2, 1 * kPi * (3 * 0 + 2.0) / 2}},
        {"well", 3, {0, 1, 2}, {0, 3 * kPi, kPi}},
        {"zero entry skips both segments", 0, {0, 1, 0, 3, 4}, {0, 0, 0, 2, 2}},
    };
    std::string text = node(1, 0, "0", "0", "0", "") + node(2, 0, "2", "0", "0", "") +
                       node(3, 0, "3", "0", "0", "") + node(4, 0, "7", "0", "0", "");
    for (const auto& k : cases) {
        SCOPED_TRACE(k.name);
        Controls c = controls(4, 1);
        c.IFLOW = k.iflow;
        // NINF counts the list entries after the unused slot 0.
        c.NINF = static_cast<int>(k.list.size()) - 1;
        NodeRun r = run_nodes(c, mesh_of({{1, 2, 4, 3, 1}}), text, k.list);
        ASSERT_TRUE(r.ok);
        // WIDTH has one entry per list slot, including slot 0.
        ASSERT_EQ(r.b.WIDTH.size(), k.width.size());
        for (std::size_t i = 1; i < k.width.size(); ++i) EXPECT_DOUBLE_EQ(r.b.WIDTH[i], k.width[i]);
    }
}

} // namespace
} // namespace seep
