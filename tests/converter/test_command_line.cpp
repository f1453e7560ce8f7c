// result_converter with arguments: one table of command lines (arguments,
// exit status, a fragment of what it prints, the files it writes). Where a
// dialogue case writes the same steps, the file must be the dialogue's golden
// file byte for byte: one engine behind both modes.
#include "fixture.hpp"

#include <gtest/gtest.h>

namespace fs = std::filesystem;

namespace {

// The dialogue case folders: their expected/ files are the golden files, and converter_interp's
// input supplies POINTS.DAT.
const fs::path kCases = fs::path(SEEPLINE_SOURCE_DIR) / "tests" / "cases";

struct CommandLine {
    const char* name;
    std::string args;
    int status;
    // The fragment is looked for in standard output and standard error joined. An empty fragment
    // always matches, since find("") returns 0.
    const char* fragment; // in standard output or standard error
    // written file -> golden file of a dialogue case ("" : must exist, any content)
    std::vector<std::pair<std::string, std::string>> files;
    // Files that must not exist after the run, usually the output a refused run would otherwise
    // have written.
    std::vector<std::string> absent;
};

class Runs : public ::testing::TestWithParam<CommandLine> {};

TEST_P(Runs, AsTheTableSays) {
    const CommandLine& c = GetParam();
    // Each row runs in its own directory, wiped first, so files left by another row cannot pass an
    // exists check.
    const fs::path dir = fixture::fresh_dir(std::string("cli_") + c.name);
    // Every row gets the three-step fixture file and the point file, even rows that use neither.
    fixture::write_small_file((dir / "RESULT.BIN").string());
    fs::copy_file(kCases / "converter_interp" / "input" / "POINTS.DAT", dir / "POINTS.DAT");
    // Standard input is /dev/null here, so a run that fell into the dialogue would read end of
    // input instead of answers.
    const auto r = fixture::run_converter_args(dir, c.args);
    EXPECT_EQ(r.status, c.status) << r.console << r.errors;
    EXPECT_NE((r.console + r.errors).find(c.fragment), std::string::npos) << r.console << r.errors;
    for (const auto& [file, golden] : c.files) {
        ASSERT_TRUE(fs::exists(dir / file)) << file;
        // An empty golden name checks existence only. default_name uses this, because its output
        // name RESULT_tecplot.dat is derived from the results file's stem and the target.
        if (!golden.empty()) {
            EXPECT_EQ(fixture::slurp(dir / file), fixture::slurp(kCases / golden)) << file;
        }
    }
    for (const std::string& f : c.absent) EXPECT_FALSE(fs::exists(dir / f)) << f;
    // Errors go to standard error only, and never a prompt.
    if (c.status != 0) {
        // "INPUT" is part of the dialogue's prompt text, so a refused command line must not have
        // printed any prompt.
        EXPECT_EQ(r.console.find("INPUT"), std::string::npos);
    }
}

// Status 0 rows must match their golden files, and status 2 rows are refused arguments or inputs.
// no_such_step asks for 7 and 8, while the fixture holds ISTEP 0 to 2. The lambda turns each row's
// name into the test name, so names must stay unique and valid as identifiers.
INSTANTIATE_TEST_SUITE_P(
    Table, Runs,
    ::testing::Values(
        CommandLine{"tecplot",
                    "RESULT.BIN --to tecplot -o TEC.DAT",
                    0,
                    "tecplot output TEC.DAT, 3 steps converted",
                    {{"TEC.DAT", "converter_tecplot/expected/TEC.DAT"}},
                    {}},
        CommandLine{"restart",
                    "RESULT.BIN --to restart --heads total --step 0,2 -o RST.DAT",
                    0,
                    "2 steps converted",
                    {{"RST.DAT", "converter_restart/expected/RST.DAT"}},
                    {}},
        CommandLine{"femap",
                    "RESULT.BIN --to femap --step 2,0 -o FEMAP.NEU --yes",
                    0,
                    "",
                    {{"FEMAP.NEU", "converter_femap/expected/FEMAP.NEU"}},
                    {}},
        CommandLine{"avs",
                    "RESULT.BIN --to avs --step=0,2 -o AVS.INP",
                    0,
                    "",
                    {{"AVS.INP", "converter_microavs/expected/AVS.INP"}},
                    {}},
        CommandLine{"plotiq",
                    "RESULT.BIN --to plotiq --step 1 -o PLOTIQ.DAT",
                    0,
                    "",
                    {{"PLOTIQ.DAT", "converter_plotiq/expected/PLOTIQ.DAT"}},
                    {}},
        CommandLine{"points",
                    "RESULT.BIN --to points --points POINTS.DAT -o PTS.OUT",
                    0,
                    "",
                    {{"PTS.OUT", "converter_interp/expected/PTS.OUT"}},
                    {}},
        CommandLine{"default_name",
                    "RESULT.BIN --to tecplot --step last",
                    0,
                    "1 step converted",
                    {{"RESULT_tecplot.dat", ""}},
                    {}},
        CommandLine{"help", "--help", 0, "Example:", {}, {}},
        CommandLine{"version", "--version", 0, "result_converter (SEEPLINE) 1.0.0", {}, {}},
        CommandLine{"unknown_option",
                    "RESULT.BIN --to tecplot --bogus",
                    2,
                    "run with --help for more",
                    {},
                    {"RESULT_tecplot.dat"}},
        CommandLine{"missing_value", "RESULT.BIN --to", 2, "run with --help for more", {}, {}},
        // An empty value is refused as no value is, never taken as "not given".
        CommandLine{"empty_output",
                    "RESULT.BIN --to tecplot -o ''",
                    2,
                    "-o,--output: an empty value was given",
                    {},
                    {"RESULT_tecplot.dat"}},
        CommandLine{"empty_step",
                    "RESULT.BIN --to tecplot --step ''",
                    2,
                    "--step: an empty value was given",
                    {},
                    {"RESULT_tecplot.dat"}},
        CommandLine{"no_target", "RESULT.BIN", 2, "--to", {}, {}},
        CommandLine{"unknown_target",
                    "RESULT.BIN --to excel",
                    2,
                    "--to: 'excel' is not one of restart|tecplot|femap|avs|plotiq|points",
                    {},
                    {}},
        CommandLine{"bad_heads",
                    "RESULT.BIN --to restart --heads both",
                    2,
                    "run with --help for more",
                    {},
                    {}},
        CommandLine{
            "bad_step", "RESULT.BIN --to tecplot --step 1,x", 2, "--step: '1,x' is not", {}, {}},
        CommandLine{"no_such_step",
                    "RESULT.BIN --to tecplot --step 7,8 -o TEC.DAT",
                    2,
                    "steps 7,8 selects no step of the file, which holds steps 0-2",
                    {},
                    {"TEC.DAT"}},
        CommandLine{"points_without_file",
                    "RESULT.BIN --to points",
                    2,
                    "--to points needs --points FILE",
                    {},
                    {"RESULT_points.dat"}},
        CommandLine{"input_for_tecplot",
                    "RESULT.BIN --to tecplot --input IN.DAT",
                    2,
                    "--input is used by --to vtu only",
                    {},
                    {}},
        CommandLine{"output_is_input",
                    "RESULT.BIN --to plotiq -o ./RESULT.BIN",
                    2,
                    "is the same file as the results file",
                    {},
                    {}},
        CommandLine{"missing_results",
                    "NOSUCH.BIN --to tecplot",
                    2,
                    "NOSUCH.BIN",
                    {},
                    {"NOSUCH_tecplot.dat"}}),
    [](const auto& info) { return std::string(info.param.name); });

// A failed write ends with a message and a non-zero status; the output, which
// the run did not create, is left where it was.
TEST(WriteFailure, IsReportedAndLeavesWhatWasThere) {
    // Writes to /dev/full fail because the device reports no space left.
    if (!fs::exists("/dev/full")) GTEST_SKIP() << "no /dev/full";
    const fs::path dir = fixture::fresh_dir("cli_full");
    fixture::write_small_file((dir / "RESULT.BIN").string());
    const auto r = fixture::run_converter_args(dir, "RESULT.BIN --to tecplot -o /dev/full");
    // Only a non-zero status is required, not a particular value.
    EXPECT_NE(r.status, 0);
    EXPECT_NE(r.errors.find("/dev/full"), std::string::npos) << r.errors;
    // The device must still be a character file, so the converter did not replace it with a
    // regular file of its own.
    EXPECT_TRUE(fs::is_character_file("/dev/full"));
}

} // namespace
