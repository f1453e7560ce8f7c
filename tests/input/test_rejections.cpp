// Input that would index an array outside its bounds, or divide by zero, is
// rejected before use with the file, line, columns and the value found.
#include "input_fixture.hpp"
#include "solver/input/boundary_input.hpp"
#include "solver/input/control_records.hpp"
#include "solver/input/elements.hpp"
#include "solver/input/materials_input.hpp"
#include "solver/input/stage_change.hpp"

#include <functional>
#include <gtest/gtest.h>

namespace seep {
namespace {

using testing::Captured;
using testing::Scratch;

// Writes `text` right-justified into columns first..first+width-1 of `line`.
std::string put(std::string line, int first, int width, const std::string& text) {
    // Columns are 1-based, so a field from column `first` of width `width` ends at column first -
    // 1 + width. A shorter line is padded with blanks up to that column so the replace stays
    // inside the string. For example, put("", 31, 5, "100") grows the line to 35 characters.
    if (static_cast<int>(line.size()) < first - 1 + width) line.resize(first - 1 + width, ' ');
    // Leading blanks right-justify the value so it ends on the field's last column. In the example
    // above, columns 31-35 become "  100".
    line.replace(first - 1, width, std::string(width - text.size(), ' ') + text);
    return line;
}

// Title and control records 2 to 6 of a valid four-node, one-element model;
// one field of line `line` may be replaced.
std::string deck(int line = 0, int first = 1, int width = 0, const std::string& text = "") {
    // The cases below edit these records by column. Record 2 holds NUMNP in columns 1-10, NUMEL in
    // 11-20, NUMMAT in 31-35 and NSF in 56-60. Record 4 holds NWL1, IWBOT, IWTOP and NWL2 in four
    // I10 fields. Record 6 holds NT in 6-10 and INCOR, IELFMT, INPFMT and NSOLV from column 41.
    std::vector<std::string> r = {
        "TEST DECK",
        "         4         1    2    0    1    0   -1   10    1    0",
        "    0    0    0       0.5    0",
        "         0         0         0         0         0",
        "    0    0    0    0    0    0",
        "    0    0    0    1    0    0    0    0    0    0    0    0    0    0",
    };
    if (line > 0) r[line - 1] = put(r[line - 1], first, width, text);
    std::string s;
    // Every record, the last included, ends in a newline, as a file written record by record
    // would.
    for (auto& l : r) s += l + "\n";
    return s;
}

// A model state for the readers that run after the control records.
struct Model {
    Controls c;
    Mesh m;
    Boundaries b;
    NodalState s;
    Materials mat;
    // Node and element arrays are indexed from 1, so six nodes take seven entries and two elements
    // take three. Entry 0 is left unused.
    Model() {
        c.NUMNP = 6;
        c.NUMEL = 2;
        c.NUMMAT = 2;
        // Entries 1 and 2 give the table sizes of the two materials. The table-size cases compare
        // the values they read against these.
        c.NTKR = {1, 3, 3};
        c.NTPH = {1, 2, 2};
        m.NUMNP = 6;
        m.NUMEL = 2;
        m.X.assign(7, 0.0);
        m.Y.assign(7, 0.0);
        // Both elements use corners 1, 2, 5 and 4 and material 1, so every corner lies within 1..6
        // and the material within 1..NUMMAT.
        m.KX.assign(3, {1, 2, 5, 4, 1});
        s.P.assign(7, 0.0);
        s.P1 = s.Q = s.P;
        s.KODE.assign(7, 0);
        // NSEEP = 2 is the most seepage faces block A may name. The face arrays get entries 1..2
        // plus the unused entry 0.
        b.NSEEP = 2;
        b.SFNODE.assign(3, 0);
        b.SFVAL.assign(3, 0.0);
        b.SFCOUNT.assign(3, 0);
        b.SFSIGN.assign(3, -1);
    }
};

using Call = std::function<void(rec::InFile&, Model&, rec::OutChannel&)>;

// One rejection: the setup that prepares the model, the reader to run, the input text, and the two
// parts the error message must show.
struct Case {
    const char* name;
    std::function<void(Model&)> setup;
    Call call;
    std::string text;
    std::string where; // "model.dat line L, columns a-b (item)"
    std::string what;  // a part of the reason naming the value
};

// Setup for the cases that need only the default model.
const auto none = [](Model&) {};
// Every reader is wrapped in the one Call signature so a case can name it. Readers that take no
// channel simply ignore it.
const Call controls = [](rec::InFile& in, Model& x, rec::OutChannel&) {
    read_control_records(in, x.c);
};
const Call sizes = [](rec::InFile& in, Model& x, rec::OutChannel&) { read_table_sizes(in, x.c); };
// Both output channels of the element reader get the same capture, because only the error is
// checked.
const Call elements = [](rec::InFile& in, Model& x, rec::OutChannel& out) {
    read_elements(in, x.c, x.m, out, out);
};
const Call boundaries = [](rec::InFile& in, Model& x, rec::OutChannel&) {
    read_boundaries(in, x.c, x.b, x.s);
};
const Call times = [](rec::InFile& in, Model& x, rec::OutChannel& out) {
    read_time_record(in, x.c, out);
};
const Call materials = [](rec::InFile& in, Model& x, rec::OutChannel& out) {
    read_materials(in, x.c, x.mat, out);
};
// The face count the reader writes into nsf is not examined here. The acceptance test further down
// checks it.
const Call block_a = [](rec::InFile& in, Model& x, rec::OutChannel& out) {
    int nsf = 0;
    read_block_a(in, x.c, x.m, x.b, x.s, nsf, out, out);
};
const Call block_b = [](rec::InFile& in, Model& x, rec::OutChannel& out) {
    read_block_b(in, x.c, x.m, x.s, out);
};
// Reads only the continuation record, so the model and channel are unused.
const Call continuation = [](rec::InFile& in, Model&, rec::OutChannel&) { read_continuation(in); };

// One material record of six F10.0 fields, with porosity 0.5 in columns 21-30 and THR 0.1 in
// columns 41-50. The material cases stack copies of it ahead of the record that holds the bad
// value.
const std::string kSoil = "        1.        1.       0.5        0.       0.1        2.\n";

// Each case makes exactly one value bad against an otherwise readable input. It names the
// message's opening position and a fragment that quotes the value found.
std::vector<Case> cases() {
    return {
        {"NUMMAT above 99", none, controls, deck(2, 31, 5, "100"),
         "model.dat line 2, columns 31-35 (I5)", "NUMMAT = 100"},
        {"NUMMAT negative", none, controls, deck(2, 31, 5, "-1"),
         "model.dat line 2, columns 31-35 (I5)", "NUMMAT = -1"},
        {"no nodes", none, controls, deck(2, 1, 10, "0"), "model.dat line 2, columns 1-10 (I10)",
         "NUMNP = 0"},
        {"no elements", none, controls, deck(2, 11, 10, "-3"),
         "model.dat line 2, columns 11-20 (I10)", "NUMEL = -3"},
        {"negative NSF", none, controls, deck(2, 56, 5, "-1"),
         "model.dat line 2, columns 56-60 (I5)", "NSF = -1"},
        {"first well list above 599", none, controls, deck(4, 1, 10, "600"),
         "model.dat line 4, columns 1-10 (I10)", "NWL1 = 600"},
        {"second well list above 599", none, controls, deck(4, 31, 10, "600"),
         "model.dat line 4, columns 31-40 (I10)", "NWL2 = 600"},
        {"well bottom node beyond NUMNP", none, controls, deck(4, 1, 30, "1         5         4"),
         "model.dat line 4, columns 11-20 (I10)", "IWBOT = 5"},
        {"well top below bottom", none, controls, deck(4, 1, 30, "1         3         2"),
         "model.dat line 4, columns 21-30 (I10)", "IWTOP = 2"},
        {"negative NINF", none, controls, deck(5, 1, 5, "-2"), "model.dat line 5, columns 1-5 (I5)",
         "NINF = -2"},
        {"negative NT", none, controls, deck(6, 6, 5, "-1"), "model.dat line 6, columns 6-10 (I5)",
         "NT = -1"},
        {"INCOR = 2", none, controls, deck(6, 41, 5, "2"), "model.dat line 6, columns 41-45 (I5)",
         "INCOR = 2"},
        {"IELFMT = 2", none, controls, deck(6, 51, 5, "2"), "model.dat line 6, columns 51-55 (I5)",
         "IELFMT = 2"},
        {"INPFMT = -1", none, controls, deck(6, 56, 5, "-1"),
         "model.dat line 6, columns 56-60 (I5)", "INPFMT = -1"},
        {"NSOLV = 4", none, controls, deck(6, 61, 5, "4"), "model.dat line 6, columns 61-65 (I5)",
         "NSOLV = 4"},
        {"table with no rows", [](Model& x) { x.c.ITABLE = 0; }, sizes, "    2    0    3    3\n",
         "model.dat line 1, columns 6-10 (I5)", "NTPH of material 1 = 0 is below 1"},
        {"computed table of two rows", [](Model& x) { x.c.ITABLE = 1; }, sizes,
         "    3    2    2    2\n", "model.dat line 1, columns 11-15 (I5)",
         "NTKR of material 2 = 2 is below 3"},
        {"element number above NUMEL", none, elements,
         "         3         1         2         5         4    1\n",
         "model.dat line 1, columns 1-10 (I10)", "element number = 3"},
        {"first element record without corners", none, elements,
         "         1         0         0         0         0    1\n",
         "model.dat line 1, columns 11-20 (I10)", "no corners"},
        {"first element record not element 1", none, elements,
         "         2         1         2         5         4    1\n",
         "model.dat line 1, columns 1-10 (I10)", "element 1, found 2"},
        {"material above NUMMAT", none, elements,
         "         1         1         2         5         4    3\n",
         "model.dat line 1, columns 51-55 (I5)", "material number = 3 is above NUMMAT = 2"},
        {"corner below 1", none, elements,
         "         1         1        -2         5         4    1\n",
         "model.dat line 1, columns 21-30 (I10)", "below 1"},
        {"corner above NUMNP", none, elements,
         "         1         1         2         7         4    1\n",
         "model.dat line 1, columns 31-40 (I10)", "corner 3 of element 1 = 7 is above NUMNP = 6"},
        // Inactive elements too: their corners index the node codes.
        {"corner far above NUMNP on an inactive element", none, elements,
         "         1         12000000000         5         4    0\n",
         "model.dat line 1, columns 21-30 (I10)", "corner 2 of element 1 = 2000000000"},
        {"triangle corner above NUMNP", none, elements,
         "         1         1         2         9         0    1\n",
         "model.dat line 1, columns 31-40 (I10)", "corner 3 of element 1 = 9"},
        {"continued corners beyond NUMNP", none, elements,
         "         1         1         2         6         5    1\n"
         "         2         0         0         0         0    1\n",
         "model.dat line 2, columns 11-20 (I10)",
         "corner 3 of element 2, continued from element 1, becomes node 7, outside 1..6"},
        {"generated corners beyond NUMNP", [](Model& x) { x.c.NUMEL = 3; }, elements,
         "         1         1         2         6         5    1\n"
         "         3         1         2         5         4    1\n",
         "model.dat line 2, columns 1-10 (I10)",
         "element 2, generated from element 1 to fill the gap before element 3, gets corner 3 = "
         "node 7, above NUMNP = 6"},
        {"seepage-face node beyond NUMNP", [](Model& x) { x.c.NSF = 1; }, boundaries,
         "         7        0.\n", "model.dat line 1, columns 1-10 (I10)", "seepage face 1 = 7"},
        {"infiltration node beyond NUMNP", [](Model& x) { x.c.NINF = 2; }, boundaries,
         "        1.       -1.\n         1         9\n", "model.dat line 2, columns 11-20 (I10)",
         "infiltration node = 9 is above NUMNP = 6"},
        {"infiltration table going back in time",
         [](Model& x) {
             // One infiltration node with a table of two (time, value) pairs. The third record
             // gives times 5 then 4, so the second time, in columns 21-30, goes back.
             x.c.NINF = 1;
             x.c.NTINF = 2;
         },
         boundaries, "        1.       -1.\n         1\n        5.        1.        4.        1.\n",
         "model.dat line 3, columns 21-30 (F10.0)", "time 4."},
        {"infiltration factor for node 0",
         [](Model& x) {
             // IFAC = 1 adds a count record followed by factor records. The one factor record
             // names node 0 in columns 1-10.
             x.c.NINF = 1;
             x.c.IFAC = 1;
         },
         boundaries, "        1.       -1.\n         1\n    1\n         0       0.5\n",
         "model.dat line 4, columns 1-10 (I10)", "infiltration factor = 0"},
        {"head boundary with more nodes than NNBH",
         [](Model& x) {
             // The boundary's count record asks for 3 nodes, one more than NNBH allows.
             x.c.NBH = 1;
             x.c.NNBH = 2;
         },
         boundaries, "    3\n", "model.dat line 1, columns 1-5 (I5)",
         "node count of head boundary 1 = 3 is above NNBH = 2"},
        {"head boundary node beyond NUMNP", [](Model& x) { x.c.NBH = 1; }, boundaries,
         "    1\n        10\n", "model.dat line 2, columns 1-10 (I10)", "head boundary 1 = 10"},
        {"head table longer than NTBH",
         [](Model& x) {
             x.c.NBH = 1;
             x.c.NTBH = 2;
         },
         boundaries, "    1\n         1\n    3\n", "model.dat line 3, columns 1-5 (I5)",
         "table length of head boundary 1 = 3 is above NTBH = 2"},
        {"head table going back in time",
         [](Model& x) {
             // Two head-table rows at times 1 and 0, so the second time, in columns 21-30, is the
             // one reported.
             x.c.NBH = 1;
             x.c.NTBH = 2;
         },
         boundaries, "    1\n         1\n    2\n        1.        1.        0.        1.\n",
         "model.dat line 4, columns 21-30 (F10.0)", "time 0."},
        {"discharge table longer than NTBQ", [](Model& x) { x.c.NBQ = 1; }, boundaries,
         "    1\n         1\n    2\n", "model.dat line 3, columns 1-5 (I5)", "is above NTBQ = 1"},
        {"well list naming node 0",
         [](Model& x) {
             // With both well lists present, the node record gives 2 for the first list and 0 for
             // the second, in columns 11-20.
             x.c.NWL1 = 1;
             x.c.NWL2 = 1;
             x.c.IWBOT = 1;
             x.c.IWTOP = 3;
         },
         boundaries, "         2         0\n", "model.dat line 1, columns 11-20 (I10)",
         "second well list = 0"},
        {"well radius not above tubing radius",
         [](Model& x) {
             // Only the first well list is set. The well record's RW in columns 1-10 equals RT in
             // columns 11-20, and the case expects RW to be the value reported.
             x.c.NWL1 = 1;
             x.c.IWBOT = 1;
             x.c.IWTOP = 3;
         },
         boundaries, "         2\n       0.1       0.1        1.        2.\n",
         "model.dat line 2, columns 1-10 (F10.0)", "RW 0.1"},
        {"negative tubing radius",
         [](Model& x) {
             // Same well as above, but RT in columns 11-20 is negative while RW is 1.
             x.c.NWL1 = 1;
             x.c.IWBOT = 1;
             x.c.IWTOP = 3;
         },
         boundaries, "         2\n        1.       -2.        1.        2.\n",
         "model.dat line 2, columns 11-20 (F10.0)", "RT -2. is negative"},
        {"print-out times going back", [](Model& x) { x.c.NT = 3; }, times,
         "        1.        1.        1.        5.      0.01\n        1.        3.        2.\n",
         "model.dat line 2, columns 21-30 (F10.0)", "print-out time 2."},
        // A time control under which the time advance never reaches TMAX.
        {"time step zero", none, times, "        0.        1.        1.        5.      0.01\n",
         "model.dat line 1, columns 1-10 (F10.0)", "DT = 0. must be above 0"},
        {"largest time step blank", none, times, "        1.                  1.        5.\n",
         "model.dat line 1, columns 11-20 (F10.0)", "DTMAX = blank must be above 0"},
        {"multiply factor negative", none, times, "        1.        1.       -2.        5.\n",
         "model.dat line 1, columns 21-30 (F10.0)", "DMUL = -2. must be above 0"},
        {"final time before the first step ends", none, times,
         "        2.        2.        1.        1.\n", "model.dat line 1, columns 31-40 (F10.0)",
         "TMAX = 1. is below DT = 2."},
        {"block B time step zero", none, block_b, "         0\n        0.        1.        1.\n",
         "model.dat line 2, columns 1-10 (F10.0)", "DT = 0."},
        {"porosity zero", [](Model& x) { x.c.ITABLE = -1; }, materials,
         "        1.        1.        0.        0.       0.1        2.\n",
         "model.dat line 1, columns 21-30 (F10.0)", "POROSITY 0."},
        {"porosity equal to THR in a computed table", [](Model& x) { x.c.ITABLE = 1; }, materials,
         "        1.        1.       0.3        0.       0.3        2.\n" + kSoil,
         "model.dat line 1, columns 41-50 (F10.0)", "THR 0.3"},
        {"conductivity table moisture going back", [](Model& x) { x.c.ITABLE = 0; }, materials,
         kSoil + kSoil + "       0.2        0.       0.1       0.5       0.5        1.\n",
         "model.dat line 3, columns 21-30 (F10.0)", "moisture content 0.1"},
        {"pressure-head table moisture going back", [](Model& x) { x.c.ITABLE = 1; }, materials,
         kSoil + kSoil + "       0.4       10.       0.3        1.\n",
         "model.dat line 3, columns 21-30 (F10.0)", "moisture content 0.3"},
        {"equal pressure heads", [](Model& x) { x.c.ITABLE = 1; }, materials,
         kSoil + kSoil + "       0.3       10.       0.4       10.\n",
         "model.dat line 3, columns 31-40 (F10.0)", "suction 10."},
        {"block A with more faces than NSEEP", none, block_a, "    0    3\n",
         "model.dat line 1, columns 6-10 (I5)", "NSF = 3"},
        {"block A face node beyond NUMNP", none, block_a, "    0    1\n        12        0.\n",
         "model.dat line 2, columns 1-10 (I10)", "seepage face 1 = 12"},
        {"block A node beyond NUMNP", none, block_a, "    1    0\n         7         1        1.\n",
         "model.dat line 2, columns 1-10 (I10)", "node number = 7"},
        {"block B code for node 0", none, block_b, "         1\n         0         1\n",
         "model.dat line 2, columns 1-10 (I10)", "node number = 0"},
        {"block B head for node beyond NUMNP", none, block_b,
         "         0         1\n         8        1.\n", "model.dat line 2, columns 1-10 (I10)",
         "node number = 8"},
        {"block B element beyond NUMEL", none, block_b,
         "         0         0         0         1\n         3         1\n",
         "model.dat line 2, columns 1-10 (I10)", "element number = 3"},
        {"block B material above NUMMAT", none, block_b,
         "         0         0         0         1\n         2         5\n",
         "model.dat line 2, columns 11-20 (I10)", "material number = 5 is above NUMMAT = 2"},
        {"missing continuation record", none, continuation, "",
         "model.dat line 1:", "continuation record is missing"},
    };
}

TEST(Rejections, EachBadValueIsRejectedWithItsPositionAndValue) {
    // A fresh scratch area, capture and model for each case keep one case's records and state out
    // of the next.
    for (const Case& k : cases()) {
        // Puts the case name into any failure message from this iteration.
        SCOPED_TRACE(k.name);
        Scratch s;
        Captured out(s, 8, "out");
        rec::InFile in = s.input(k.text);
        Model x;
        // Setup runs before the reader, so a case can change the control values the reader checks
        // against.
        k.setup(x);
        try {
            k.call(in, x, out.ch);
            // Reached only if no InputError was thrown. This records a failure but lets the loop
            // go on to the remaining cases.
            ADD_FAILURE() << "accepted";
        } catch (const rec::InputError& e) {
            const std::string msg = e.what();
            // rfind with start 0 can only match at position 0, so this requires the message to
            // begin with the position text.
            EXPECT_EQ(msg.rfind(k.where, 0), 0u) << msg;
            // The value fragment may appear anywhere after the position.
            EXPECT_NE(msg.find(k.what), std::string::npos) << msg;
        }
    }
}

// Two faces are exactly NSEEP = 2 from the default model, so the bound is inclusive.
TEST(Rejections, BlockAFacesUpToNseepAndValidDataAreAccepted) {
    Scratch s;
    Captured out(s, 8, "out");
    // The first record gives no changed nodes and two faces. Nodes 6 and 5 lie at the upper end of
    // 1..NUMNP.
    rec::InFile in = s.input("    0    2\n         6        1.\n         5        2.\n");
    Model x;
    int nsf = 0;
    read_block_a(in, x.c, x.m, x.b, x.s, nsf, out.ch, out.ch);
    EXPECT_EQ(nsf, 2);
    // Faces fill entries 1 and 2 in the order read, and entry 0 stays 0.
    EXPECT_EQ(x.b.SFNODE, (std::vector<int>{0, 6, 5}));
    EXPECT_EQ(x.b.SFCOUNT, (std::vector<int>{0, 1, 1}));
}

// A steady-only run never uses its time control: a blank time record is
// accepted there.
TEST(Rejections, SteadyOnlyRunsTakeAnyTimeControl) {
    Scratch s;
    Captured out(s, 8, "out");
    // A blank record, whose fields read as zero. With KSTAGE = 1 the zero DT is not rejected.
    rec::InFile in = s.input("\n");
    Model x;
    x.c.KSTAGE = 1;
    read_time_record(in, x.c, out.ch);
    EXPECT_EQ(x.c.DT, 0.0);
    EXPECT_EQ(x.c.TMAX, 0.0);
}

// The missing record is named by the line it was wanted on, as every other
// end of file is: after one continuation record, line 2.
TEST(Rejections, MissingContinuationNamesTheLineAfterTheLastRecord) {
    testing::Scratch s;
    rec::InFile in = s.input("    1\n");
    EXPECT_EQ(read_continuation(in), 1);
    try {
        read_continuation(in);
        ADD_FAILURE() << "accepted";
    } catch (const rec::InputError& e) {
        EXPECT_EQ(std::string(e.what()).rfind("model.dat line 2: end of file", 0), 0u) << e.what();
    }
}

} // namespace
} // namespace seep
