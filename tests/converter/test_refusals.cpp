// Answers and names the converter must refuse before it creates any output:
// each case is the typed answers, the exit status, a fragment of the
// message, the files that must not exist afterwards and the files that must
// be unchanged byte for byte.
#include "fixture.hpp"

#include <gtest/gtest.h>

namespace fs = std::filesystem;

namespace {

const std::string kToMenu = "0\n1\nRESULT.BIN\n0\n";

struct Refusal {
    const char* name;
    std::string answers;
    int status;
    const char* message;
    std::vector<std::string> absent;
    std::vector<std::string> unchanged; // besides RESULT.BIN, always checked
};

class Refused : public ::testing::TestWithParam<Refusal> {};

TEST_P(Refused, BeforeAnyOutputExists) {
    const Refusal& c = GetParam();
    const fs::path dir = fixture::fresh_dir(std::string("refused_") + c.name);
    fixture::write_small_file((dir / "RESULT.BIN").string());
    fixture::spit(dir / "WORK.LST", "S1.TMP\nS2.TMP\nS3.TMP\nRESULT.BIN\n");
    fixture::spit(dir / "POINTS.DAT", "1\n0.5 0.5\n");
    std::vector<std::pair<std::string, std::string>> before;
    for (const std::string& f : c.unchanged) before.emplace_back(f, fixture::slurp(dir / f));
    const std::string results = fixture::slurp(dir / "RESULT.BIN");

    const auto r = fixture::run_converter(dir, c.answers);
    EXPECT_EQ(r.status, c.status) << r.errors;
    EXPECT_NE(r.errors.find(c.message), std::string::npos) << r.errors;
    EXPECT_EQ(r.console.find("NORMAL TERMINATION"), std::string::npos);
    for (const std::string& f : c.absent) EXPECT_FALSE(fs::exists(dir / f)) << f;
    for (const auto& [f, text] : before) EXPECT_EQ(fixture::slurp(dir / f), text) << f;
    EXPECT_EQ(fixture::slurp(dir / "RESULT.BIN"), results);
}

INSTANTIATE_TEST_SUITE_P(
    Answers, Refused,
    ::testing::Values(Refusal{"menu0",
                              kToMenu + "0\nOUT.DAT\n-1\n",
                              2,
                              "the answer 0 is not in the menu",
                              {"OUT.DAT"},
                              {}},
                      Refusal{"menu_high",
                              kToMenu + "9\nOUT.DAT\n-1\n",
                              2,
                              "the answer 9 is not in the menu",
                              {"OUT.DAT"},
                              {}},
                      Refusal{"menu_negative",
                              kToMenu + "-3\nOUT.DAT\n-1\n",
                              2,
                              "the answer -3 is not in the menu",
                              {"OUT.DAT"},
                              {}},
                      Refusal{"head_style",
                              kToMenu + "1\n2\nRST.DAT\n-1\n",
                              2,
                              "the head style 2 is neither 0",
                              {"RST.DAT"},
                              {}},
                      Refusal{
                          "tecplot_step",
                          kToMenu + "2\nTEC.DAT\n99\n",
                          2,
                          "RESULT.BIN: step 99 selects no step of the file, which holds steps 0-2",
                          {"TEC.DAT"},
                          {}},
                      Refusal{"femap_step",
                              kToMenu + "3\nFEMAP.NEU\n99\n",
                              2,
                              "step 99 selects no step",
                              {"FEMAP.NEU"},
                              {}},
                      Refusal{"avs_step",
                              kToMenu + "4\nAVS.INP\n99\n",
                              2,
                              "step 99 selects no step",
                              {"AVS.INP", "AVS.tmp"},
                              {}},
                      Refusal{"output_is_results",
                              kToMenu + "2\nRESULT.BIN\n-1\n",
                              2,
                              "the output file 'RESULT.BIN' is the same file as the results file",
                              {},
                              {}},
                      Refusal{"output_is_results_spelt_otherwise",
                              kToMenu + "5\n./sub/../RESULT.BIN\n-1\n",
                              2,
                              "is the same file as the results file 'RESULT.BIN'",
                              {},
                              {}},
                      Refusal{"output_is_point_file",
                              kToMenu + "6\nPOINTS.DAT\nPOINTS.DAT\n-1\n",
                              2,
                              "the output file 'POINTS.DAT' is the same file as the input file",
                              {},
                              {"POINTS.DAT"}},
                      Refusal{"output_is_avs_steps",
                              kToMenu + "4\nAVS.tmp\n-1\n",
                              2,
                              "'AVS.tmp' is the same file as the output file 'AVS.tmp'",
                              {"AVS.tmp"},
                              {}},
                      Refusal{"output_is_work_list",
                              "0\n0\n0\n2\nWORK.LST\n-1\n",
                              2,
                              "is the same file as the file list 'WORK.LST'",
                              {},
                              {"WORK.LST"}}),
    [](const auto& info) { return std::string(info.param.name); });

// An output is written as "<name>.part" until the conversion is whole: that
// name may not be an input either.
TEST(PartialOutput, MayNotBeAnInput) {
    const fs::path dir = fixture::fresh_dir("refused_partial");
    fixture::write_small_file((dir / "RESULT.BIN").string());
    fixture::spit(dir / "OUT.part", "1\n0.5 0.5\n");
    const auto r = fixture::run_converter(dir, kToMenu + "6\nOUT\nOUT.part\n-1\n");
    EXPECT_EQ(r.status, 2) << r.errors;
    EXPECT_NE(r.errors.find("the partial output file 'OUT.part' is the same file as the input "
                            "file 'OUT.part'"),
              std::string::npos)
        << r.errors;
    EXPECT_EQ(fixture::slurp(dir / "OUT.part"), "1\n0.5 0.5\n");
    EXPECT_FALSE(fs::exists(dir / "OUT"));
}

// A point outside the mesh keeps its line (heads 0) and is named on
// standard error; the run itself is done.
TEST(PointsOutsideTheMesh, AreWrittenAndWarnedAbout) {
    const fs::path dir = fixture::fresh_dir("points_outside");
    fixture::write_small_file((dir / "RESULT.BIN").string());
    fixture::spit(dir / "POINTS.DAT", "2\n0.5 0.5\n9.0 9.0\n");
    const auto r = fixture::run_converter(dir, kToMenu + "6\nPTS.OUT\nPOINTS.DAT\n-1\n");
    EXPECT_EQ(r.status, 0) << r.errors;
    EXPECT_NE(r.errors.find("warning: point 2 (9, 9) of POINTS.DAT lies outside the mesh"),
              std::string::npos)
        << r.errors;
    EXPECT_EQ(r.errors.find("point 1 "), std::string::npos) << r.errors;
    EXPECT_NE(fixture::slurp(dir / "PTS.OUT").find("   0.90000E+01,   0.90000E+01,   0.00000E+00"),
              std::string::npos);
}

} // namespace
