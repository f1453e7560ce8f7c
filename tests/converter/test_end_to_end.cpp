// Whole runs of result_converter on the fixture results file. Each case folder
// tests/cases/converter_<name>/ holds the typed answers (answers.txt), any
// further input file under input/, and the files the run must leave under
// expected/ (console.txt is the console transcript).
#include "fixture.hpp"

#include <gtest/gtest.h>

namespace fs = std::filesystem;

namespace {

const fs::path kCases = fs::path(SEEPLINE_SOURCE_DIR) / "tests" / "cases";

class ConverterCase : public ::testing::TestWithParam<std::string> {};

TEST_P(ConverterCase, WritesTheExpectedFiles) {
    const fs::path src = kCases / ("converter_" + GetParam());
    ASSERT_TRUE(fs::exists(src / "answers.txt")) << src;
    const fs::path dir = fixture::fresh_dir(GetParam());
    fixture::write_small_file((dir / "RESULT.BIN").string());
    if (fs::exists(src / "input")) {
        for (const auto& f : fs::directory_iterator(src / "input"))
            fs::copy_file(f.path(), dir / f.path().filename());
    }
    const fixture::RunResult r = fixture::run_converter(dir, fixture::slurp(src / "answers.txt"));
    EXPECT_EQ(r.status, 0) << r.errors;
    for (const auto& f : fs::directory_iterator(src / "expected")) {
        const fs::path got = dir / f.path().filename();
        ASSERT_TRUE(fs::exists(got)) << got;
        EXPECT_EQ(fixture::slurp(got), fixture::slurp(f.path())) << f.path().filename();
    }
}

INSTANTIATE_TEST_SUITE_P(Targets, ConverterCase,
                         ::testing::Values("restart", "tecplot", "femap", "microavs", "plotiq",
                                           "interp"));

// Answers up to the menu: banner 0, typed name, confirmation 0.
const std::string kToMenu = "0\n1\nRESULT.BIN\n0\n";

fs::path prepared(const std::string& name) {
    const fs::path dir = fixture::fresh_dir(name);
    fixture::write_small_file((dir / "RESULT.BIN").string());
    return dir;
}

TEST(ConverterTargets, HeaderWithoutTriplesGivesTheGeometryOnlyUcdFile) {
    const fs::path dir = fixture::fresh_dir("header_only");
    {
        results::Writer w = results::create((dir / "RESULT.BIN").string());
        results::write_header(w, fixture::small_model());
    }
    // Every step of a file without steps: the geometry with a count of 0.
    auto r = fixture::run_converter(dir, kToMenu + "4\nAVS.INP\n-1\n");
    EXPECT_EQ(r.status, 0) << r.errors;
    EXPECT_EQ(fixture::slurp(dir / "AVS.INP"),
              fixture::slurp(kCases / "converter_microavs_none" / "expected" / "AVS.INP"));
    // The last step of it does not exist.
    fs::remove(dir / "AVS.INP");
    r = fixture::run_converter(dir, kToMenu + "4\nAVS.INP\n0\n");
    EXPECT_EQ(r.status, 2);
    EXPECT_NE(r.errors.find("the last step selects no step of the file, which holds steps none"),
              std::string::npos)
        << r.errors;
    EXPECT_FALSE(fs::exists(dir / "AVS.INP"));
}

TEST(ConverterTargets, MissingPointFileIsReportedAndNotCreated) {
    const fs::path dir = prepared("points_missing");
    const auto r = fixture::run_converter(dir, kToMenu + "6\nPTS.OUT\nNOPOINTS.DAT\n-1\n");
    EXPECT_EQ(r.status, 2);
    EXPECT_NE(r.errors.find("NOPOINTS.DAT"), std::string::npos) << r.errors;
    EXPECT_FALSE(fs::exists(dir / "NOPOINTS.DAT"));
}

TEST(ConverterDialogue, RefusedConfirmationStopsWith1111BeforeTheOutputFile) {
    const fs::path dir = prepared("refused");
    const auto r = fixture::run_converter(dir, "0\n1\nRESULT.BIN\n1\n2\nOUT.DAT\n-1\n");
    // The shell sees the stop code modulo 256.
    EXPECT_EQ(r.status, 1111 % 256);
    const std::string tail = " 1111\n";
    ASSERT_GE(r.console.size(), tail.size());
    EXPECT_EQ(r.console.substr(r.console.size() - tail.size()), tail);
    EXPECT_EQ(r.console.find("Select data-Transfer type"), std::string::npos);
    EXPECT_FALSE(fs::exists(dir / "OUT.DAT"));
}

TEST(ConverterDialogue, BannerAnswerOtherThan0Or1AsksAgain) {
    const fs::path dir = prepared("banner");
    // 2 and 7 are asked again, 1 goes on like 0; choice 3 is asked again too.
    const auto r = fixture::run_converter(dir, "2\n7\n1\n3\n1\nRESULT.BIN\n0\n2\nOUT.DAT\n1\n");
    EXPECT_EQ(r.status, 0) << r.errors;
    const std::string prompt = "  INPUT No. ? =\n";
    std::size_t count = 0;
    for (std::size_t at = r.console.find(prompt); at != std::string::npos;
         at = r.console.find(prompt, at + 1))
        ++count;
    // Banner 3 times, choice 2 times, confirmation, menu, step question.
    EXPECT_EQ(count, 3u + 2u + 3u);
    EXPECT_NE(fixture::slurp(dir / "OUT.DAT").find("TIME=  5.0000E-01"), std::string::npos);
}

// The list's fourth line is taken whole: a name longer than 20 characters,
// in a folder, with blanks around it.
TEST(ConverterDialogue, WorkListSuppliesTheFourthNameWhole) {
    const fs::path dir = prepared("worklist");
    fs::create_directories(dir / "runs");
    fs::rename(dir / "RESULT.BIN", dir / "runs" / "results_of_the_long_run.bin");
    fixture::spit(dir / "WORK.LST",
                  "S1.TMP\nS2.TMP\nS3.TMP\n  runs/results_of_the_long_run.bin  \n");
    const auto r = fixture::run_converter(dir, "0\n0\n0\n2\nOUT.DAT\n2\n");
    EXPECT_EQ(r.status, 0) << r.errors;
    EXPECT_NE(fixture::slurp(dir / "OUT.DAT").find("TIME=  1.2500E+00"), std::string::npos);
}

TEST(ConverterDialogue, ShortWorkListIsReported) {
    const fs::path dir = prepared("shortlist");
    fixture::spit(dir / "WORK.LST", "S1.TMP\nS2.TMP\n");
    const auto r = fixture::run_converter(dir, "0\n0\n");
    EXPECT_EQ(r.status, 2);
    EXPECT_NE(r.errors.find("WORK.LST"), std::string::npos) << r.errors;
}

TEST(ConverterFaults, TruncatedResultsFileEndsWithAMessage) {
    const fs::path dir = prepared("truncated");
    const auto size = fs::file_size(dir / "RESULT.BIN");
    // Cut inside the nodal values of the last triple.
    fs::resize_file(dir / "RESULT.BIN", size - 100);
    const auto r = fixture::run_converter(dir, kToMenu + "2\nOUT.DAT\n-1\n");
    EXPECT_EQ(r.status, 2);
    EXPECT_NE(r.errors.find("RESULT.BIN"), std::string::npos) << r.errors;
    EXPECT_EQ(r.console.find("NORMAL TERMINATION"), std::string::npos);
}

// The solver refuses a corner above NUMNP at input, so a results file that
// names one is damaged: the reader refuses it before any output is created.
fs::path file_with_corner(const std::string& name, int corner) {
    const fs::path dir = fixture::fresh_dir(name);
    results::Header h = fixture::small_model();
    h.KX[3] = {2, corner, 5, 5, 1};
    results::Writer w = results::create((dir / "RESULT.BIN").string());
    results::write_header(w, h);
    const results::Step s = fixture::small_step(0, 0.0, 0);
    results::write_step(w, 0, 0.0, s.KODE, s.P, s.Q, s.VX, s.VY);
    return dir;
}

TEST(ConverterFaults, CornersOutsideTheNodesAreRefusedBeforeAnyOutput) {
    for (const int corner : {8, 60, 0, -1, 444445}) {
        const fs::path bad = file_with_corner("badcorner", corner);
        const auto b = fixture::run_converter(bad, kToMenu + "2\nOUT.DAT\n-1\n");
        EXPECT_EQ(b.status, 2);
        EXPECT_NE(b.errors.find("record H5 (element records) names node " + std::to_string(corner) +
                                " as corner 2 of element 3, outside "
                                "1..NUMNP = 7"),
                  std::string::npos)
            << b.errors;
        EXPECT_FALSE(fs::exists(bad / "OUT.DAT")) << corner;
    }
}

// A damaged material number must not size the FEMAP property block (one
// entry per number up to the highest).
TEST(ConverterFaults, MaterialBeyondTheCapacityIsRefusedByFemap) {
    const fs::path dir = fixture::fresh_dir("bigmaterial");
    results::Header h = fixture::small_model();
    h.KX[2][4] = 1000000;
    results::Writer w = results::create((dir / "RESULT.BIN").string());
    results::write_header(w, h);
    const results::Step s = fixture::small_step(0, 0.0, 0);
    results::write_step(w, 0, 0.0, s.KODE, s.P, s.Q, s.VX, s.VY);
    w = results::Writer();
    const auto r = fixture::run_converter(dir, kToMenu + "3\nFEMAP.NEU\n-1\n");
    EXPECT_EQ(r.status, 2);
    EXPECT_NE(r.errors.find("gives element 2 the material number 1000000, above the 99"),
              std::string::npos)
        << r.errors;
    EXPECT_FALSE(fs::exists(dir / "FEMAP.NEU"));
}

TEST(ConverterFaults, MissingResultsFileIsReported) {
    const fs::path dir = fixture::fresh_dir("missing");
    const auto r = fixture::run_converter(dir, "0\n1\nNOSUCH.BIN\n");
    EXPECT_EQ(r.status, 2);
    EXPECT_NE(r.errors.find("NOSUCH.BIN"), std::string::npos) << r.errors;
}

TEST(ConverterLargeModel, MoreThan444444NodesAreConverted) {
    const fs::path dir = fixture::fresh_dir("large");
    results::Header h;
    h.title = "LARGE";
    h.NUMNP = 450000;
    h.X.assign(h.NUMNP + 1, 0.0);
    h.Y.assign(h.NUMNP + 1, 0.0);
    for (int i = 1; i <= h.NUMNP; ++i) h.X[i] = i;
    h.NUMEL = 1;
    h.KX = {{0, 0, 0, 0, 0}, {1, 2, 450000, 450000, 1}};
    h.SINA.assign(2, 0.0);
    h.COSA.assign(2, 1.0);
    {
        results::Writer w = results::create((dir / "RESULT.BIN").string());
        results::write_header(w, h);
        std::vector<int> kode(h.NUMNP + 1, 0);
        std::vector<double> p(h.NUMNP + 1, 0.5), v(2, 1.0);
        results::write_step(w, 0, 0.0, kode, p, p, v, v);
    }
    const auto r = fixture::run_converter(dir, kToMenu + "1\n0\nRST.DAT\n-1\n");
    EXPECT_EQ(r.status, 0) << r.errors;
    const std::string out = fixture::slurp(dir / "RST.DAT");
    // Node numbers beyond I5 are asterisks, as the layout has it.
    const std::string last = "*****,    0,  4.5000E+05,  0.0000E+00,  5.0000E-01,  5.0000E-01\n";
    ASSERT_GE(out.size(), last.size());
    EXPECT_EQ(out.substr(out.size() - last.size()), last);
}

} // namespace
