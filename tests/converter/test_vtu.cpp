// ParaView output: the cases that tests/vtk/check_vtu.py reads back with
// VTK's own readers (CTest runs this first, then the script). Each case folder
// under vtk_cases/ holds a results file, the .pvd/.vtu files written from it
// and case.txt naming them. Checked here: what the converter says and writes
// besides the VTK files.
#include "fixture.hpp"
#include "tests/support/solved_run.hpp"

#include <gtest/gtest.h>

#include <cstdlib>
#include <sstream>

namespace fs = std::filesystem;

namespace {

// CTest's vtk_cases entry names the folder the reader check looks in; a run
// of the whole program (test_converter, perhaps at the same time) writes to a
// folder of its own.
fs::path cases_root() {
    static const fs::path root = [] {
        const char* named = std::getenv("SEEPLINE_VTK_CASES");
        return named ? fs::path(named) : fs::path(e2e::make_dir("vtk_cases"));
    }();
    return root;
}

fs::path case_dir(const std::string& name) {
    const fs::path dir = cases_root() / name;
    fs::remove_all(dir);
    fs::create_directories(dir);
    return dir;
}

void manifest(const fs::path& dir, const std::string& lines) {
    fixture::spit(dir / "case.txt", lines);
}

// A strip of 4 x 2 cells: the first column split into triangles of a second
// material, one quadrilateral switched off; a steady step, a transient stage,
// and a second transient stage whose clock starts again.
e2e::Input mixed_model() {
    using e2e::F;
    using e2e::I;
    const e2e::Grid g = e2e::uniform_grid(5, 4.0, 3, 2.0);
    e2e::Input in;
    in.title = "TRIANGLES AND QUADRILATERALS WITH A STAGE CHANGE";
    in.NUMNP = g.nodes();
    in.NUMMAT = 2;
    int e = 0;
    auto element = [&](int a, int b, int c, int d, int m) {
        in.elements +=
            I(++e, 10) + I(a, 10) + I(b, 10) + I(c, 10) + I(d, 10) + I(m, 5) + F(0, 10) + "\n";
    };
    for (int j = 0; j + 1 < g.ny; ++j) {
        element(g.node(0, j), g.node(1, j), g.node(1, j + 1), 0, 2);
        element(g.node(0, j), g.node(1, j + 1), g.node(0, j + 1), 0, 2);
    }
    for (int i = 1; i + 1 < g.nx; ++i)
        for (int j = 0; j + 1 < g.ny; ++j)
            element(g.node(i, j), g.node(i + 1, j), g.node(i + 1, j + 1), g.node(i, j + 1),
                    i == 2 && j == 1 ? 0 : 1);
    in.NUMEL = e;
    in.materials = e2e::material(1, 1, 0.3, 0.1) + e2e::material(2, 0.5, 0.25, 0.05);
    in.KSTAGE = 0;
    in.DT = in.DTMAX = 0.1;
    in.DMUL = 1;
    in.TMAX = 0.3;
    in.NT = 3;
    in.TPRINT = {0.1, 0.2, 0.3};
    for (int i = 0; i < g.nx; ++i)
        for (int j = 0; j < g.ny; ++j) {
            const bool end = i == 0 || i == g.nx - 1;
            in.nodes += e2e::node(g.node(i, j), end ? 1 : 0, g.x[i], g.y[j], i == 0 ? 3.0 : 1.0);
        }
    // Block A changes nothing; then one more stage with its own clock.
    in.stages = I(0, 5) + I(0, 5) + "\n" + I(1, 5) + "\n" + I(0, 10) + I(0, 10) + I(0, 10) +
                I(0, 10) + "\n" + F(0.1, 10) + F(0.1, 10) + F(1, 10) + F(0.2, 10) + F(1e-3, 10) +
                "\n\n";
    return in;
}

TEST(VtkCases, TrianglesQuadrilateralsAndAStageChange) {
    const e2e::Solved s = e2e::solve_with(SEEPLINE_SOLVER, mixed_model(), "vtu_mixed");
    ASSERT_EQ(s.run.status, 0) << s.run.out << s.run.err;
    const fs::path dir = case_dir("mixed");
    fs::copy_file(fs::path(s.dir) / "RESULT.BIN", dir / "RESULT.BIN");
    fs::copy_file(fs::path(s.dir) / "IN.DAT", dir / "IN.DAT");
    const auto r = fixture::run_converter_args(dir, "RESULT.BIN --to vtu --input IN.DAT -o mixed");
    ASSERT_EQ(r.status, 0) << r.errors;
    manifest(dir, "RESULT.BIN mixed.pvd saturated\n");
}

// The fixture file with steps that repeat after a stage change, through the
// dialogue's seventh target, and one step by number from the command line.
TEST(VtkCases, DialogueAndStepListOnTheFixtureModel) {
    const fs::path dir = case_dir("fixture");
    results::Writer w = results::create((dir / "RESULT.BIN").string());
    results::write_header(w, fixture::small_model());
    const int steps[] = {0, 1, 2, 0, 1, 2};
    const double times[] = {0.0, 0.5, 1.25, 0.0, 0.2, 0.4};
    for (int k = 0; k < 6; ++k) {
        const results::Step s = fixture::small_step(steps[k], times[k], k);
        results::write_step(w, s.ISTEP, s.TIME, s.KODE, s.P, s.Q, s.VX, s.VY);
    }
    w = results::Writer();
    const auto r = fixture::run_converter(dir, "0\n1\nRESULT.BIN\n0\n7\n\nDIALOGUE\n-1\n");
    ASSERT_EQ(r.status, 0) << r.errors;
    EXPECT_NE(r.console.find("        INTERP   DATA ------- 6\n        ParaView DATA ------- 7\n"
                             "  INPUT No. ? =\n \n  INPUT File Name of INPUT DATA (blank: no "
                             "moisture)\n \n  INPUT Output File Name\n"),
              std::string::npos)
        << r.console;
    const auto c = fixture::run_converter_args(dir, "RESULT.BIN --to vtu --step 2 -o picked.pvd");
    ASSERT_EQ(c.status, 0) << c.errors;
    EXPECT_TRUE(fs::exists(dir / "picked_3.vtu"));
    EXPECT_TRUE(fs::exists(dir / "picked_6.vtu"));
    EXPECT_FALSE(fs::exists(dir / "picked_2.vtu"));
    manifest(dir, "RESULT.BIN DIALOGUE.pvd\nRESULT.BIN picked.pvd\n");
}

// An axisymmetric cylinder of radius 2 m and height 4 m with heads held on its
// top and base: a uniform downward flow, whose Stokes stream function grows
// with the square of the radius (checked by check_vtu.py's "stokes").
TEST(VtkCases, AxisymmetricCylinder) {
    const e2e::Grid g = e2e::uniform_grid(9, 2.0, 9, 4.0);
    e2e::Input in = e2e::grid_model(g);
    in.title = "UNIFORM FLOW DOWN AN AXISYMMETRIC CYLINDER";
    in.IFLOW = 1;
    in.materials = e2e::material(1, 1, 0.3, 0);
    in.nodes = e2e::grid_nodes(g, [&](int, int j) -> e2e::NodeValues {
        return {j == 0 || j == g.ny - 1 ? 1 : 0, 5.0};
    });
    const e2e::Solved s = e2e::solve_with(SEEPLINE_SOLVER, in, "vtu_cylinder");
    ASSERT_EQ(s.run.status, 0) << s.run.out << s.run.err;
    const fs::path dir = case_dir("cylinder");
    fs::copy_file(fs::path(s.dir) / "RESULT.BIN", dir / "RESULT.BIN");
    fs::copy_file(fs::path(s.dir) / "IN.DAT", dir / "IN.DAT");
    const auto r = fixture::run_converter_args(dir, "RESULT.BIN --to vtu --input IN.DAT -o cyl");
    ASSERT_EQ(r.status, 0) << r.errors;
    manifest(dir, "RESULT.BIN cyl.pvd saturated stokes\n");
}

// An input data file of another model is refused before any output exists.
TEST(VtuRefusals, InputDataFileOfAnotherModel) {
    const fs::path dir = fixture::fresh_dir("vtu_other_model");
    fixture::write_small_file((dir / "RESULT.BIN").string());
    fixture::spit(dir / "IN.DAT", mixed_model().text());
    const auto r = fixture::run_converter_args(dir, "RESULT.BIN --to vtu --input IN.DAT -o out");
    EXPECT_EQ(r.status, 2);
    EXPECT_NE(r.errors.find("the input data file 'IN.DAT' is not the model of the results file "
                            "'RESULT.BIN': NUMNP is 15 in the input data file and 7 in the "
                            "results file"),
              std::string::npos)
        << r.errors;
    EXPECT_FALSE(fs::exists(dir / "out.pvd"));
    EXPECT_FALSE(fs::exists(dir / "out_1.vtu"));
    const auto m = fixture::run_converter_args(dir, "RESULT.BIN --to vtu --input NONE.DAT");
    EXPECT_EQ(m.status, 2);
    EXPECT_NE(m.errors.find("NONE.DAT"), std::string::npos) << m.errors;
    EXPECT_FALSE(fs::exists(dir / "RESULT.pvd"));
}

// Every example, solved and converted with its input data file; the ponded
// column is also checked for its wetting front.
TEST(VtkCases, Examples) {
    const fs::path examples = fs::path(SEEPLINE_SOURCE_DIR) / "examples";
    for (const auto& ex : fs::directory_iterator(examples)) {
        if (!ex.is_directory() || !fs::exists(ex.path() / "answers.txt")) continue;
        const std::string name = ex.path().filename().string();
        const fs::path dir = case_dir("example_" + name);
        for (const auto& f : fs::directory_iterator(ex.path()))
            fs::copy_file(f, dir / f.path().filename());
        const std::string answers = fixture::slurp(dir / "answers.txt");
        const std::string input = answers.substr(0, answers.find('\n'));
        const std::string cmd =
            "cd '" + dir.string() + "' && '" SEEPLINE_SOLVER "' < answers.txt > solver.txt 2>&1";
        ASSERT_EQ(std::system(cmd.c_str()), 0) << name;
        std::istringstream list(fixture::slurp(dir / "WORK.LST"));
        std::string results;
        for (int k = 0; k < 4; ++k) std::getline(list, results);
        results = results.substr(0, results.find_last_not_of(" \r") + 1);
        const auto r = fixture::run_converter_args(dir, results + " --to vtu --input " + input +
                                                            " -o " + name);
        ASSERT_EQ(r.status, 0) << name << r.errors;
        manifest(dir,
                 results + " " + name + ".pvd" + (name == "ponded_column" ? " front" : "") + "\n");
    }
}

} // namespace
