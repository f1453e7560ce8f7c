// Values outside the table of ranges: each is refused with exit status 2 and
// a message naming the file, line, columns, the value's name, the value as
// written and its allowed range. One row per value, on a model that reads
// every group those values live in, and whose unchanged run is good.
#include "tests/nonlinear/nonlinear_support.hpp"
#include "tests/support/command_run.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>

namespace e2e {
namespace {

using nl::lines_of;

// A column with surface nodes and a rate table (NINF 2, NTINF 2), read
// tables (ITABLE 0), unconfined and iterated (so TOL counts), with a steady
// step at the end (KSTAGE -2, so OMEGA counts).
Input column() {
    const nl::Column col;
    Input in = col.input(5.0, -10.0, {0.0, 0.2, 10.0, 0.2});
    in.KSTAGE = -2;
    in.DT = 0.1;
    in.DTMAX = 0.5;
    in.DMUL = 1.5;
    in.TMAX = 0.5;
    in.NT = 1;
    in.TPRINT = {0.5};
    return in;
}

// The first line of `text` that starts with `head`, replaced by `line`.
std::string replace_line(const std::string& text, const std::string& head,
                         const std::string& line) {
    const std::size_t at = text.rfind("\n" + head) + 1;
    return text.substr(0, at) + line + text.substr(text.find('\n', at));
}

struct BadValue {
    const char* field;
    std::function<void(Input&)> change;
    std::vector<std::string> words; // all on the last line of standard error
    std::string work = {};          // WORK.LST, when not the usual one
    std::string args = "IN.DAT -q";
};

const std::string kRange = "is outside its allowed range: ";

std::vector<BadValue> bad_values() {
    const int top = nl::Column{}.top(0);
    const std::string surface_node = node(top, 9, 0, 2, -2);
    return {
        // Arrays run to the count plus one, which must stay a 32-bit integer.
        {"NUMNP",
         [](Input& in) { in.NUMNP = 2147483647; },
         {"IN.DAT line 2, columns 1-10", "NUMNP = 2147483647", "1 to 2147483646"}},
        {"NUMEL",
         [](Input& in) { in.NUMEL = 2147483647; },
         {"IN.DAT line 2, columns 11-20", "NUMEL = 2147483647", "1 to 2147483646"},
         "",
         "IN.DAT -q --check"},
        {"IFLOW", [](Input& in) { in.IFLOW = 9; }, {"IN.DAT line 2, columns 21-25", "IFLOW = 9"}},
        {"IFLOW", [](Input& in) { in.IFLOW = 4; }, {"line 2, columns 21-25", "IFLOW = 4", "0 ("}},
        {"IFLOW", [](Input& in) { in.IFLOW = -1; }, {"line 2, columns 21-25", "IFLOW = -1"}},
        {"ICONF", [](Input& in) { in.ICONF = 2; }, {"line 2, columns 26-30", "ICONF = 2"}},
        {"IHEAD", [](Input& in) { in.IHEAD = 2; }, {"line 2, columns 36-40", "IHEAD = 2"}},
        {"ITABLE", [](Input& in) { in.ITABLE = -2; }, {"line 2, columns 41-45", "ITABLE = -2"}},
        {"ITMAX", [](Input& in) { in.ITMAX = -1; }, {"line 2, columns 46-50", "ITMAX = -1"}},
        {"ITHETA", [](Input& in) { in.ITHETA = 2; }, {"line 2, columns 51-55", "ITHETA = 2"}},
        {"OMEGA", [](Input& in) { in.OMEGA = 1.5; }, {"line 3, columns 16-25", "OMEGA = 1.5"}},
        {"OMEGA", [](Input& in) { in.OMEGA = -0.5; }, {"OMEGA = -0.5", "0 to 1"}},
        {"OMEGA", [](Input& in) { in.OMEGA = 1e308; }, {"OMEGA = 1e+308", "0 to 1"}},
        {"IPCGDB", [](Input& in) { in.IPCGDB = 2; }, {"line 3, columns 26-30", "IPCGDB = 2"}},
        {"IFAC", [](Input& in) { in.IFAC = 2; }, {"line 5, columns 26-30", "IFAC = 2"}},
        {"KSTAGE", [](Input& in) { in.KSTAGE = -3; }, {"line 6, columns 16-20", "KSTAGE = -3"}},
        {"KSTAGE", [](Input& in) { in.KSTAGE = 2; }, {"line 6, columns 16-20", "KSTAGE = 2"}},
        {"VELC", [](Input& in) { in.VELC = 3; }, {"line 6, columns 31-35", "VELC = 3"}},
        {"IMESH", [](Input& in) { in.IMESH = 2; }, {"line 6, columns 36-40", "IMESH = 2"}},
        {"ICON", [](Input& in) { in.ICON = 2; }, {"line 6, columns 66-70", "ICON = 2"}},
        // The table's line holds two pairs; a count of one would drop the second.
        {"NTINF",
         [](Input& in) { in.NTINF = 1; },
         {"columns 21-60", "the infiltration table holds more than its 1 row", "10."}},
        {"DT",
         [](Input& in) { in.DT = 4.9e-324; },
         {"columns 1-10 (F10.0)", "DT = 4.941E-324", "1E-30 to 1E+30"}},
        {"DTMAX", [](Input& in) { in.DTMAX = 1e31; }, {"columns 11-20", "DTMAX = 1e+31"}},
        {"DMUL", [](Input& in) { in.DMUL = 1e-31; }, {"columns 21-30", "DMUL = 1e-31"}},
        {"TOL", [](Input& in) { in.TOL = -1; }, {"columns 41-50", "TOL = -1.", "above 0"}},
        {"TOL", [](Input& in) { in.TOL = 0; }, {"columns 41-50", "TOL = 0."}},
        {"K-X",
         [](Input& in) { in.materials = material(-1, 1, 0.4, 0) + nl::soil_tables(); },
         {"columns 1-10", "K-X of material 1 = -1.", "0 to 1E+30"}},
        {"K-Z",
         [](Input& in) { in.materials = material(1, 1e31, 0.4, 0) + nl::soil_tables(); },
         {"columns 11-20", "K-Z of material 1 = 1e+31"}},
        {"POROSITY",
         [](Input& in) { in.materials = material(1, 1, 38, 0) + nl::soil_tables(); },
         {"columns 21-30", "POROSITY of material 1 = 38.", "at most 1"}},
        {"Ss",
         [](Input& in) { in.materials = material(1, 1, 0.4, -1e-4) + nl::soil_tables(); },
         {"columns 31-40", "Ss of material 1 = -0.0001"}},
        {"relative conductivity",
         [](Input& in) {
             in.materials = material(1, 1, 0.4, 0) + pairs({0.05, -1e308, 0.2, 0.1, 0.4, 1}) +
                            pairs({0.05, 10, 0.2, 1, 0.4, 0});
             in.NTKR = {3};
             in.NTPH = {3};
         },
         {"columns 11-20", "relative conductivity of material 1 = -1e+308", "0 to 1"}},
        {"moisture content",
         [](Input& in) {
             in.materials = material(1, 1, 0.4, 0) + pairs({0.05, 0, 0.2, 0.1, 1.5, 1}) +
                            pairs({0.05, 10, 0.2, 1, 0.4, 0});
             in.NTKR = {3};
             in.NTPH = {3};
         },
         {"columns 41-50", "moisture content of material 1 = 1.5"}},
        {"suction",
         [](Input& in) {
             in.materials = material(1, 1, 0.4, 0) + pairs({0.05, 0, 0.2, 0.1, 0.4, 1}) +
                            pairs({0.05, 1e31, 0.2, 1, 0.4, 0});
             in.NTKR = {3};
             in.NTPH = {3};
         },
         {"columns 11-20", "suction of material 1 = 1e+31"}},
        {"KODE",
         [=](Input& in) { in.nodes = replace_line(in.nodes, I(top, 10), surface_node); },
         {"columns 11-15 (I5)", "KODE of node " + std::to_string(top) + " = 9", "-4 to 4"}},
        {"KODE",
         [=](Input& in) { in.nodes = replace_line(in.nodes, I(top, 10), node(top, 99, 0, 2, -2)); },
         {"KODE of node " + std::to_string(top) + " = 99"}},
        // A later stage's codes are checked when its records are read.
        {"KODE",
         [](Input& in) {
             in.stages = I(1, 5) + "\n" + I(1, 10) + I(0, 10) + I(0, 10) + I(0, 10) + "\n" +
                         I(3, 10) + I(7, 10) + "\n" + F(0.1, 10) + F(0.5, 10) + F(1.5, 10) +
                         F(0.5, 10) + F(1e-4, 10) + "\n\n";
         },
         {"columns 11-20 (I10)", "KODE of node 3 = 7"}},
        {"POOLR",
         [](Input&) {},
         {"WORK.LST line 12: POOLR = -5", "0 to 9000000000000000000"},
         work_list() + "\n\n\n\n\n\n\n-5\n"},
        {"POOLD",
         [](Input&) {},
         {"--pools: POOLD = -2", "0 to 9000000000000000000"},
         "",
         "IN.DAT -q --pools 0,-2,0"},
        // The message says the real bound.
        {"POOLR",
         [](Input&) {},
         {"--pools: POOLR = 9223372036854775807", "0 to 9000000000000000000"},
         "",
         "IN.DAT -q --pools 9223372036854775807,0,0"},
    };
}

TEST(BadValues, EachIsRefusedWithItsPlaceNameValueAndRange) {
    const Solved good = solve_with(SEEPLINE_SOLVER, column(), "good_column");
    ASSERT_EQ(good.run.status, 0) << good.run.err;
    std::filesystem::remove_all(good.dir);
    for (const BadValue& b : bad_values()) {
        Input in = column();
        b.change(in);
        const std::string dir = make_dir("bad_value");
        write_file(dir + "/IN.DAT", in.text());
        write_file(dir + "/WORK.LST", b.work.empty() ? work_list() : b.work);
        const ProgramRun r = run_args(dir, SEEPLINE_SOLVER, b.args);
        SCOPED_TRACE(std::string(b.field) + ": " + r.err);
        EXPECT_EQ(r.status, 2);
        ASSERT_FALSE(r.err.empty());
        const std::string last = lines_of(r.err).back();
        for (const std::string& w : b.words) EXPECT_NE(last.find(w), std::string::npos) << w;
        if (last.find("holds more than") == std::string::npos) {
            EXPECT_NE(last.find(kRange), std::string::npos);
        }
        EXPECT_EQ(read_file(dir + "/fort.110").find("NOMARL"), std::string::npos);
        std::filesystem::remove_all(dir);
    }
}

// Values the table tolerates: a blank OMEGA and TOL where nothing iterates,
// a negative ICONF, storage-only counts below 1, and OMEGA in a run without
// a steady step.
TEST(BadValues, ToleratedValuesStillRun) {
    std::vector<std::function<void(Input&)>> tolerated = {
        [](Input& in) {
            in.KSTAGE = -1;
            in.OMEGA = 1.5;
        },
        [](Input& in) { in.ICONF = -1; },
        [](Input& in) {
            in.NNBH = -3;
            in.NTBQ = -1;
            in.NVAR = -2;
            in.ITYPE = 77;
        },
    };
    for (const auto& change : tolerated) {
        Input in = column();
        change(in);
        const Solved s = solve_with(SEEPLINE_SOLVER, in, "tolerated");
        EXPECT_EQ(s.run.status, 0) << s.run.err;
        std::filesystem::remove_all(s.dir);
    }
}

} // namespace
} // namespace e2e
