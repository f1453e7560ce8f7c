// The input echo of a small model that has every record group, read in the
// order of a run, compared as whole text.
#include "input_fixture.hpp"
#include "solver/input/boundary_input.hpp"
#include "solver/input/control_records.hpp"
#include "solver/input/elements.hpp"
#include "solver/input/materials_input.hpp"
#include "solver/input/mesh_check.hpp"
#include "solver/input/nodes.hpp"

#include <gtest/gtest.h>

namespace seep {
namespace {

using testing::Captured;
using testing::lines;
using testing::Scratch;

// One record: each value right-justified in its width.
std::string record(std::initializer_list<std::pair<int, const char*>> fields) {
    std::string s;
    // Each value is padded on the left to its width and the fields are joined with no separator,
    // as fixed-column records need; {5, "3"} becomes four blanks followed by 3.
    for (auto [w, v] : fields) s += std::string(w - std::string(v).size(), ' ') + v;
    return s + "\n";
}

// Builds the deck in the order the readers consume it: title, five control records, table sizes,
// elements, boundaries, time record, print-out times, materials, then nodes.
std::string deck() {
    // The echo pads this title to 80 columns: its 22 characters plus 58 blanks.
    std::string d = "AXISYMMETRIC WELL TEST\n";
    // NUMNP NUMEL IFLOW ICONF NUMMAT IHEAD ITABLE ITMAX ITHETA NSF
    d += record({{10, "6"},
                 {10, "2"},
                 {5, "3"},
                 {5, "0"},
                 {5, "2"},
                 {5, "1"},
                 {5, "1"},
                 {5, "1"},
                 {5, "1"},
                 {5, "1"}});
    // NBH NNBH NTBH OMEGA IPCGDB
    d += record({{5, "1"}, {5, "2"}, {5, "2"}, {10, "0.5"}, {5, "0"}});
    // NWL1 IWBOT IWTOP NWL2
    d += record({{10, "2"}, {10, "1"}, {10, "5"}, {10, "1"}});
    // NINF NTINF NBQ NNBQ NTBQ IFAC
    d += record({{5, "2"}, {5, "2"}, {5, "1"}, {5, "1"}, {5, "1"}, {5, "1"}});
    // NRECUL NT ITMAX0 KSTAGE NVAR NNSF VELC IMESH INCOR ITYPE IELFMT INPFMT NSOLV ICON
    d += record({{5, "0"},
                 {5, "2"},
                 {5, "0"},
                 {5, "0"},
                 {5, "3"},
                 {5, "1"},
                 {5, "1"},
                 {5, "0"},
                 {5, "1"},
                 {5, "0"},
                 {5, "0"},
                 {5, "0"},
                 {5, "0"},
                 {5, "0"}});
    // Material 1 gets 3 conductivity entries and 2 suction entries; material 2 gets 4 and 2. The
    // material echo shows exactly that many pairs in each table.
    d += record({{5, "3"}, {5, "2"}, {5, "4"}, {5, "2"}}); // NTKR, NTPH per material
    // Element records hold the number, four corners, material and angle. Element 1 spans nodes 1
    // to 4, a spread of 3, which gives band width 4. Element 2's zero fourth corner is echoed as a
    // repeat of corner 6. Its spread of 6 − 3 also gives 4 and does not replace element 1 as ELEM.
    d += record({{10, "1"}, {10, "1"}, {10, "2"}, {10, "4"}, {10, "3"}, {5, "1"}, {10, "0."}});
    d += record({{10, "2"}, {10, "3"}, {10, "4"}, {10, "6"}, {10, "0"}, {5, "2"}, {10, "90."}});
    // This is the one seepage-face record (NSF = 1), for node 6; the test later expects SFNODE[1]
    // = 6.
    d += record({{10, "6"}, {10, "0."}});                               // seepage face
    // These are echoed as the maximum allowed infiltration rate 1.000E-02 and the maximum pressure
    // head -1.000E+02.
    d += record({{10, "0.01"}, {10, "-100."}});                         // QIMAX PIMAX
    // The two infiltration nodes (NINF = 2) get the soil-surface widths that close the echo. Node
    // 3 is at X = 0 and node 6 at X = 1, so the widths are 0.75π ≈ 2.35619 and 0.25π ≈ 0.78540.
    d += record({{10, "3"}, {10, "6"}});                                // infiltration nodes
    d += record({{10, "0."}, {10, "0.01"}, {10, "10."}, {10, "0.02"}}); // rate table
    // One factor record follows: it gives node 5 the factor 0.5, and every other FNOD entry stays
    // 1.
    d += record({{5, "1"}});                                            // factor count
    d += record({{10, "5"}, {10, "0.5"}});                              // factor
    // Head boundary 1 has two nodes (1 and 2) and a two-pair time table, matching NNBH = 2 and
    // NTBH = 2 in the second control record.
    d += record({{5, "2"}});                                            // head boundary
    d += record({{10, "1"}, {10, "2"}});
    d += record({{5, "2"}});
    d += record({{10, "0."}, {10, "1.5"}, {10, "10."}, {10, "2.5"}});
    // Discharge boundary 1 has one node (3) and one table pair, matching NNBQ = NTBQ = 1.
    d += record({{5, "1"}}); // discharge boundary
    d += record({{10, "3"}});
    d += record({{5, "1"}});
    d += record({{10, "0."}, {10, "-1.E-3"}});
    // The test expects WL1 = {1, 3} and WL2 = {2} from this record, sized by NWL1 = 2 and NWL2 =
    // 1.
    d += record({{10, "1"}, {10, "3"}, {10, "2"}});                                 // well
    // The echo shows the first value as well radius 0.2, the second as tubing radius 0.1 and the
    // fourth as initial water level 1.5.
    d += record({{10, "0.2"}, {10, "0.1"}, {10, "0.05"}, {10, "1.5"}, {10, "0."}}); // RW..
    // The time record is echoed as initial time 1, maximum time 5, multiply factor 2, final time
    // 10 and minimum error 0.01.
    d += record(
        {{10, "1."}, {10, "5."}, {10, "2."}, {10, "10."}, {10, "0.01"}, {10, "0"}, {5, "0"}});
    // These are the print-out times 5 and 10 (NT = 2); TPRINT keeps them after a leading 0.
    d += record({{10, "5."}, {10, "10."}}); // print-out times
    // Material records hold K-X, K-Z, porosity, Ss, THR and FAN, in the column order of the echo
    // table.
    d +=
        record({{10, "1.E-3"}, {10, "1.E-3"}, {10, "0.5"}, {10, "1.E-4"}, {10, "0.1"}, {10, "3."}});
    d += record({{10, "2.E-3"}, {10, "1.E-3"}, {10, "0.4"}, {10, "0."}, {10, "0.05"}, {10, "2."}});
    // The moisture and suction pairs (0.2, 50) and (0.5, 5) are stored as heads −50 and −5. The
    // capacity 0.3 / 45 = 6.667E-03 is placed at the midpoint moisture 0.35.
    d += record({{10, "0.2"}, {10, "50."}, {10, "0.5"}, {10, "5."}}); // suction, material 1
    // For material 2 the capacity is 0.3 / 72 ≈ 4.167E-03, placed at moisture 0.25.
    d += record({{10, "0.1"}, {10, "80."}, {10, "0.4"}, {10, "8."}}); // suction, material 2
    // Node records hold the number, KODE, X, Y, head and Q. Node 5 has no record and is generated
    // between nodes 4 and 6.
    d += record({{10, "1"}, {5, "1"}, {10, "0."}, {10, "0."}, {10, "2."}, {10, "0."}});
    d += record({{10, "2"}, {5, "1"}, {10, "1."}, {10, "0."}, {10, "2."}, {10, "0."}});
    d += record({{10, "3"}, {5, "0"}, {10, "0."}, {10, "1."}, {10, "1.5"}, {10, "1.E-3"}});
    d += record({{10, "4"}, {5, "0"}, {10, "1."}, {10, "1."}, {10, "1.5"}, {10, "0."}});
    // IHEAD = 1 makes these heads total heads. Node 4 gives 1.5 − 1 = 0.5 and node 6 gives 1 − 2 =
    // −1, so generated node 5 at Y = 1.5 is echoed as −0.25.
    d += record({{10, "6"}, {5, "0"}, {10, "1."}, {10, "2."}, {10, "1."}, {10, "0."}});
    return d;
}

std::string blanks(int n) {
    return std::string(n, ' ');
}

std::string expected_list() {
    const std::string title = "AXISYMMETRIC WELL TEST" + blanks(58);
    // This is the unit-8 text in the order the calls write it: element echo and band width,
    // control echo, boundary echo, material echo, then the node echo with soil-surface widths.
    return lines(
        {"", "", "", "", " ELEMENT INFORMATION", "",
         "  ELEMENT  " + blanks(10) + "C O R N E R  N O D E S " + blanks(12) +
             "   MATERIAL    ANGLE",
         "", "          1          1          2          4          3          1     0.000E+00",
         "          2          3          4          6          6          2     0.900E+02", "", "",
         "", " ***** BAND WIDTH =     4  ELEM =         1",
         // control echo
         "", "", "", " AXISYMMETRIC FLOW TO A WELL WITH PRESCRIBED DISCHARGE", "", "", "",
         "***** INITIAL STEADY ---> NONSTEADY PROBLEM *****", "", "", "", "",
         "//// UNCONFIND or nonlinear GROUND WATER FLOW ////", "", "", "", "", title, "",
         " NUMBER OF NODAL POINTS-------         6", " BAND WIDTH ------------------         4",
         " NUMBER OF ELEMENTS ----------         2", " NUMBER OF MATERIALS ---------         2",
         " MAX NUMBER OF ITERATIONS ----         3", " MAX NUMBER OF ITERATIONS(T=0)        20",
         " ELEMENT TYPE TRIAN/0 IPARTA/1         0", " SOLVER CHOICE GE/0 PCG/1              0", "",
         "", " OMEGA [P1*OMEGA+P*(1.0-OMEGA)] =    0.50000", "", "",
         " INITIAL TIME-----------  1.000E+00", " MAXIMUM TIME-----------  5.000E+00",
         " MULTIPLY FACTOR--------  2.000E+00", " FINAL TIME-------------  1.000E+01",
         " PRINT OUT STEP-(NT)----          2", " MINIMUM ERROR----------  1.000E-02", "", "",
         " *** PRINT OUT TIME INFORMATION ***",
         blanks(10) + "          5.0000E+00          1.0000E+01", "",
         // boundary echo
         "", " NODAL POINTS IN BOUNDARY NUMBER=         1", " TABLE OF TIME VERSUS BOUNDARY HEAD",
         "", "  0.0000E+00  0.1500E+01  0.1000E+02  0.2500E+01", "",
         "  NODAL POINTS IN THIS BOUNDARY ", "", "         1         2", "",
         " NODAL POINTS IN DISCHARGE RATE BOUNDARY NUMBER=         1",
         " TABLE OF TIME VERSUS DISCHARGE BOUNDARY HEAD", "", "  0.0000E+00 -0.1000E-02", "",
         "  NODAL POINTS IN THIS BOUNDARY ", "", "         3",
         " MAXIMUM ALLOWED RATE OF INFILTRATION=  1.000E-02",
         " MAXIMUM ALLOWED PRESSURE HEAD= -1.000E+02", "", "",
         " TABLE OF INFILTRATION VERSURS TIME ", "  0.0000E+00  1.0000E-02  1.0000E+01  2.0000E-02",
         "", " BTTOM NODE OF WELL  =         1", " TOP NODE OF WELL--- =         5",
         " RADIUS OF WELL----- =  2.000E-01", " RADIUS OF TUBING--- =  1.000E-01",
         " INITIAL WATER LEVEL =  1.500E+00", "", "",
         // materials
         "", "", "", "  UNITS ARE CONTROLED BY THE FOLLOWING CONSTANTS -", "",
         "  CONS1 =   1.000E+00   CONS2 =   1.592E-01", "", "", "",
         "***** MATERIAL INFORMATION ******", "",
         " MAT. No.       K-X         K-Z          POROSITY          Ss          THR         FAN",
         "",
         "     1       1.000E-03   1.000E-03        0.500        1.000E-04     0.100        3.00",
         "     2       2.000E-03   1.000E-03        0.400        0.000E+00     0.050        2.00",
         "", "", " TABLE OF RELATIVE CONDUCTIVITY VERSUS MOISTURE CONTENT FOR MATERIAL  1", "", "",
         "", " ****** Kr Are Caluculated By Irmay Type  ****** ", "",
         "  0.000E+00  0.000E+00    0.000E+00  1.000E-01    1.000E+00  5.000E-01", "", "",
         " TABLE OF PRESSURE HEAD VERSUS MOISTURE CONTENT FOR MATERIAL  1", "",
         " -5.000E+01  2.000E-01   -5.000E+00  5.000E-01", "", "",
         " TABLE OF SPECIFIC MOISTURE CAPACITY VERSUS MOISTURE CONTENT FOR MATERIAL  1", "",
         "  6.667E-03  3.500E-01    0.000E+00  5.000E-01", "", "",
         " TABLE OF RELATIVE CONDUCTIVITY VERSUS MOISTURE CONTENT FOR MATERIAL  2", "", "", "",
         " ****** Kr Are Caluculated By Irmay Type  ****** ", "",
         "  0.000E+00  0.000E+00    0.000E+00  5.000E-02    2.500E-01  2.250E-01    "
         "1.000E+00  4.000E-01",
         "", "", " TABLE OF PRESSURE HEAD VERSUS MOISTURE CONTENT FOR MATERIAL  2", "",
         " -8.000E+01  1.000E-01   -8.000E+00  4.000E-01", "", "",
         " TABLE OF SPECIFIC MOISTURE CAPACITY VERSUS MOISTURE CONTENT FOR MATERIAL  2", "",
         "  4.167E-03  2.500E-01    0.000E+00  4.000E-01",
         // nodes
         "", "", "", "", " NODAL POINT INFORMATION", "",
         "    NODE NO." + blanks(9) + "KODE" + blanks(7) + "X,R" + blanks(12) + "Y,Z" + blanks(11) +
             ".PSI." + blanks(12) + "Q",
         "", "          1          1   0.000000E+00   0.000000E+00   0.200000E+01   0.000000E+00",
         "          2          1   0.100000E+01   0.000000E+00   0.200000E+01   0.000000E+00",
         "          3          0   0.000000E+00   0.100000E+01   0.500000E+00   0.100000E-02",
         "          4          0   0.100000E+01   0.100000E+01   0.500000E+00   0.000000E+00",
         "          5          0   0.100000E+01   0.150000E+01  -0.250000E+00   0.000000E+00",
         "          6          0   0.100000E+01   0.200000E+01  -0.100000E+01   0.000000E+00", "",
         " SOIL SURFACE WIDTH",
         "    NODE     WIDTH         NODE     WIDTH         NODE     WIDTH     "
         "    NODE     WIDTH         NODE     WIDTH         NODE     WIDTH     ",
         "         3  0.23562E+01         6  0.78540E+00"});
}

TEST(InputEcho, WholeModelInTheOrderOfARun) {
    Scratch s;
    // Unit 20, unit 8 and the console (unit 0) are captured separately, and each text is compared
    // whole at the end.
    Captured u20(s, 20, "u20"), u8(s, 8, "u8"), con(s, 0, "con");
    rec::InFile in = s.input(deck());
    Controls c;
    Mesh m;
    Boundaries b;
    NodalState st;
    Materials mat;
    // All readers consume records in sequence from the same input, so changing the call order
    // would hand each reader the wrong records.
    read_control_records(in, c);
    read_table_sizes(in, c);
    read_elements(in, c, m, u20.ch, u8.ch);
    read_boundaries(in, c, b, st);
    read_time_record(in, c, con.ch);
    // The control and boundary echoes are written to unit 8 between the element echo and the
    // material echo, which fixes their place in expected_list.
    echo_controls(u8.ch, c, m);
    echo_boundaries(u8.ch, c, b, st);
    read_materials(in, c, mat, u8.ch);
    ASSERT_TRUE(read_nodes(in, c, m, st, b, u20.ch, u8.ch).ok());
    // Every record of the deck has been consumed, so no line is left to read.
    EXPECT_FALSE(rec::read_line(in).has_value());

    EXPECT_EQ(u8.text(), expected_list());
    // Unit 20 receives only the band-width message from the element reader.
    EXPECT_EQ(u20.text(), lines({"", "", "", " ***** BAND WIDTH =     4  ELEM =         1"}));
    // The console receives only the print step NT = 2, from the time record.
    EXPECT_EQ(con.text(), rec::format_free({"NT", 2}));
    // check_mesh returns false here because this mesh has no faulty element.
    EXPECT_FALSE(check_mesh(m, u8.ch));

    // what the echo and the readers leave for the analysis
    EXPECT_EQ(c.IFLOW, 1);
    // The flow type is read as 3 and kept in IFLOW_READ, while IFLOW is left at 1.
    EXPECT_EQ(c.IFLOW_READ, 3);
    EXPECT_EQ(c.ITMAX, 3);
    // NRECUL and ITMAX0 were both read as 0, yet the readers leave 3 and 20. The 20 is what the
    // echo prints as MAX NUMBER OF ITERATIONS(T=0).
    EXPECT_EQ(c.NRECUL, 3);
    EXPECT_EQ(c.ITMAX0, 20);
    // PCGTOL and PCGFAC have no field in the deck; these are the values the readers leave for
    // them.
    EXPECT_EQ(c.PCGTOL, 1.0E-8);
    EXPECT_EQ(c.PCGFAC, 30);
    EXPECT_EQ(c.TPRINT, (std::vector<double>{0, 5, 10}));
    EXPECT_EQ(b.NSEEP, 3);
    EXPECT_EQ(b.SFNODE[1], 6);
    EXPECT_EQ(b.SFCOUNT[1], 1);
    EXPECT_EQ(b.SFSIGN[1], -1);
    // FNOD has NUMNP + 1 entries. Slot 5 holds the factor 0.5 read for node 5, and every other
    // slot is 1.
    EXPECT_EQ(b.FNOD, (std::vector<double>{1, 1, 1, 1, 1, 0.5, 1}));
    // EVFAC has NINF + 1 = 3 entries, all 0.1.
    EXPECT_EQ(b.EVFAC, (std::vector<double>{0.1, 0.1, 0.1}));
    EXPECT_EQ(b.WL1, (std::vector<int>{1, 3}));
    EXPECT_EQ(b.WL2, (std::vector<int>{2}));
    EXPECT_EQ(b.WRELAX, 0.8);
    EXPECT_EQ(b.RW, 0.2);
    // From the well and tubing radii: (0.04 − 0.01) / 2 = 0.015.
    EXPECT_EQ(b.AWELL, (0.2 * 0.2 - 0.1 * 0.1) / 2);
    // HW and HW1 both start at the initial water level 1.5.
    EXPECT_EQ(st.HW, 1.5);
    EXPECT_EQ(st.HW1, 1.5);
    EXPECT_EQ(st.QAQ, 0.0);
    EXPECT_EQ(st.QPOT, 0.01);
    // The node reader leaves the current pressure heads equal to the initial ones.
    EXPECT_EQ(st.P, st.P1);
}

} // namespace
} // namespace seep
