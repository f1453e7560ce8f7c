// history_extractor run end to end, in both modes: the refusals and warnings
// of the dialogue and the command line, and a table of command lines. Each
// run happens in a fresh folder holding WORK.LST, run/RESULT.BIN,
// run/SEL.DAT and histories of an earlier run (HTIME.CSV in the folder, in
// run/ and in out/); afterwards every file of the folder is compared with
// what it held before.
#include "common/results/results_file.hpp"
#include "tests/support/e2e_support.hpp"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <sys/wait.h>
#include <vector>

namespace fs = std::filesystem;

namespace {

// Two quadrilaterals on six nodes, three steps.
constexpr int kNodes = 6, kElements = 2, kSteps = 3;

// Builds a results file of the two quadrilaterals through results::Writer and returns its bytes.
// The arrays are 1-based with index 0 as padding, so X and Y hold seven values for six nodes. Each
// KX entry lists four corners and then the material.
std::string results_bytes() {
    results::Header h;
    h.title = "TWO QUADS";
    h.NUMNP = kNodes;
    h.NUMEL = kElements;
    h.X = {0, 0, 1, 2, 0, 1, 2};
    h.Y = {0, 0, 0, 0, 1, 1, 1};
    h.KX = {{}, {1, 2, 5, 4, 1}, {2, 3, 6, 5, 2}};
    h.SINA = {0, 0, 0};
    h.COSA = {0, 1, 1};
    // The file is written in a folder of its own, read back into memory, and the folder removed,
    // so each fixture copy gets the bytes and no file is shared between runs.
    const fs::path p = fs::path(e2e::make_dir("history_model")) / "R.BIN";
    {
        // The braces end the lifetime of w before the file is read back.
        results::Writer w = results::create(p.string());
        results::write_header(w, h);
        for (int k = 1; k <= kSteps; ++k) {
            std::vector<int> kode(kNodes + 1, 0);
            // Step k holds P = 0.5k and Q = -0.25k at every node, 1e-3k for both velocity
            // components of each element, and time 10k. Step 2 thus has P = 1.0 at time 20.
            std::vector<double> P(kNodes + 1, 0.5 * k), Q(kNodes + 1, -0.25 * k);
            std::vector<double> V(kElements + 1, 1e-3 * k);
            results::write_step(w, k, 10.0 * k, kode, P, Q, V, V);
        }
    }
    const std::string bytes = e2e::read_file(p.string());
    fs::remove_all(p.parent_path());
    return bytes;
}

// Where the items of the file sit.
constexpr std::size_t kNumnpAt = 92;
// Each node takes 16 bytes in the coordinate record, which matches the 96 bytes for 6 nodes in the
// NUMNP fault message. This places the first element item at 220, and the header's NUMEL 12 bytes
// before it.
constexpr std::size_t kElementsAt = 100 + 16 * kNodes + 8 + 12 + 4;
// Each element takes 36 bytes, so the first step starts at 220 - 4 + 72 + 8 = 296.
constexpr std::size_t kFirstStepAt = kElementsAt - 4 + 36 * kElements + 8;
// One step takes 36 bytes plus 20 per node and 16 per element: 36 + 120 + 32 = 188.
constexpr std::size_t kTriple = 36 + 20 * kNodes + 16 * kElements;

// Item c (0-3 corners, 4 the material) of element l.
constexpr std::size_t item_at(int l, int c) {
    // For example, item_at(2, 4), the material of element 2, is 220 + 36 + 16 = 272.
    return kElementsAt + 36 * static_cast<std::size_t>(l - 1) + 4 * static_cast<std::size_t>(c);
}

std::string patched(std::string bytes, std::size_t at, std::uint32_t v) {
    // Writes v as four bytes, lowest first: 1000000 = 0x000F4240 becomes 40 42 0F 00.
    for (int k = 0; k < 4; ++k) bytes[at + k] = static_cast<char>(v >> 8 * k);
    return bytes;
}

// Both lists give their numbers; NSMAX keeps every step.
const std::string kSelection = "\n    2\n      1      6\n    0\n    0\n    1\n      2\n";
// Planted in three history files, so that any overwrite shows up as a changed file between the
// snapshots.
const std::string kOld = "total heads of an earlier run\n";

using Files = std::map<std::string, std::string>; // path in the folder -> content

Files fixture() {
    // WORK.LST names run/RESULT.BIN, the results file that the dialogue's answer 0 takes.
    return {{"WORK.LST", e2e::work_list("run/RESULT.BIN")},
            {"run/RESULT.BIN", results_bytes()},
            {"run/SEL.DAT", kSelection},
            {"HTIME.CSV", kOld},
            {"run/HTIME.CSV", kOld},
            {"out/HTIME.CSV", kOld}};
}

Files snapshot(const fs::path& dir) {
    Files f;
    // Keys are paths relative to the folder, so snapshots taken before and after a run compare
    // entry by entry.
    for (const auto& e : fs::recursive_directory_iterator(dir))
        if (e.is_regular_file())
            f[fs::relative(e.path(), dir).string()] = e2e::read_file(e.path().string());
    return f;
}

// The files created or changed by a run.
std::set<std::string> written(const Files& before, const Files& after) {
    // Only new or changed names are collected, so a file the run removed does not appear here.
    // This is why refused runs also compare whole snapshots.
    std::set<std::string> w;
    for (const auto& [name, text] : after) {
        const auto old = before.find(name);
        if (old == before.end() || old->second != text) w.insert(name);
    }
    return w;
}

struct Outcome {
    e2e::ProgramRun r;
    Files before, after;
};

// Runs the extractor in a fresh folder made of the fixture with `changes`
// (an empty content removes the file). `answers` is on standard input in
// both modes, so that a command line that fell back to the dialogue shows.
Outcome run(const std::vector<std::string>& args, const std::string& answers,
            const Files& changes) {
    // The answers, stdout and stderr files live in root, outside work, so the snapshots see only
    // the folder the extractor runs in.
    const fs::path root = e2e::make_dir("history_runs");
    const fs::path work = root / "work";
    Files files = fixture();
    for (const auto& [name, text] : changes) files[name] = text;
    for (const auto& [name, text] : files) {
        // An empty content leaves the file out, which removes a fixture file; an empty file cannot
        // be created this way.
        if (text.empty()) continue;
        fs::create_directories((work / name).parent_path());
        e2e::write_file((work / name).string(), text);
    }
    e2e::write_file((root / "answers.txt").string(), answers);
    // Each argument is wrapped in single quotes, so that names with spaces, such as kLong, stay
    // one argument.
    std::string cmd = "cd '" + work.string() + "' && '" SEEPLINE_HISTORY "'";
    for (const std::string& a : args) cmd += " '" + a + "'";
    cmd += " < ../answers.txt > ../stdout.txt 2> ../stderr.txt";
    Outcome out;
    out.before = snapshot(work);
    const int rc = std::system(cmd.c_str());
    // A run ended by a signal gets status -1, which matches no expected status.
    out.r.status = WIFEXITED(rc) ? WEXITSTATUS(rc) : -1;
    out.r.out = e2e::read_file((root / "stdout.txt").string());
    out.r.err = e2e::read_file((root / "stderr.txt").string());
    out.after = snapshot(work);
    fs::remove_all(root);
    return out;
}

std::string describe(const Outcome& r) {
    return "status " + std::to_string(r.r.status) + "\nstdout:\n" + r.r.out + "stderr:\n" + r.r.err;
}

const std::string kLong =
    "run/a folder/results of a run named at much more than twenty characters.bin";

// One refusal or warning: the run to make, the status and the stderr fragment expected, and the
// exact set of files the run may create or change.
struct Fault {
    const char* what;
    std::vector<std::string> args; // none: the dialogue
    std::string answers;
    Files changes;
    int status;
    std::string message;            // on standard error
    std::set<std::string> writes{}; // every other file stays as it was, byte for byte
};

} // namespace

TEST(ExtractorRuns, RefusalsAndWarningsNameTheirCauseAndLoseNothing) {
    // Each fault patches or cuts a copy of these bytes.
    const std::string bytes = results_bytes();
    const std::vector<std::string> cli = {"run/RESULT.BIN", "--select", "run/SEL.DAT"};
    const std::set<std::string> both_here = {"HTIME.CSV", "VTIME.csv"};
    // Entries with no arguments answer the dialogue on stdin; the others run a command line
    // against the fixture. The HTIME.CSV case gives the history valid results bytes, so the
    // refusal can come only from both paths naming one file. The cut case keeps 296 + 188 + 30 =
    // 514 bytes, ending 30 bytes into step 2.
    const Fault faults[] = {
        {"source answer 2",
         {},
         "2\nrun/RESULT.BIN\nrun/SEL.DAT\n",
         {},
         2,
         "history_extractor: console input line 1: the answer 2 is neither 0 (the results file "
         "named in WORK.LST) nor 1 (type its name)"},
        {"source answer -1", {}, "-1\n", {}, 2, "the answer -1 is neither 0"},
        {"blank results line in WORK.LST",
         {},
         "0\nrun/SEL.DAT\n",
         {{"WORK.LST", "S1\nS2\nS3\n   \n"}},
         2,
         "WORK.LST line 4: the name of the results file is blank"},
        {"typed results name is the head history, however spelled",
         {},
         "1\n./run/../HTIME.CSV\nrun/SEL.DAT\n",
         {{"HTIME.CSV", bytes}},
         2,
         "the history file 'HTIME.CSV' is the same file as the results file './run/../HTIME.CSV'"},
        {"selection file is a history file of the output folder",
         {"run/RESULT.BIN", "--select", "out/VTIME.csv", "--dir", "out"},
         "",
         {{"out/VTIME.csv", kSelection}},
         2,
         "the history file 'out/VTIME.csv' is the same file as the selection file 'out/VTIME.csv'"},
        {"material number 1000000",
         cli,
         "",
         {{"run/RESULT.BIN", patched(bytes, item_at(2, 4), 1000000)}},
         2,
         "run/RESULT.BIN: record H5 (element records) gives element 2 the material number "
         "1000000, above the 99 materials of a model"},
        {"NUMNP lowered by one",
         {},
         "0\nrun/SEL.DAT\n",
         {{"run/RESULT.BIN", patched(bytes, kNumnpAt, kNodes - 1)}},
         2,
         "record H3 (node coordinates) holds 96 bytes (6 nodes), expected 80 for NUMNP = 5: the "
         "header's count and the record disagree"},
        {"results cut inside step 2",
         cli,
         "",
         {{"run/RESULT.BIN", bytes.substr(0, kFirstStepAt + kTriple + 30)}},
         2,
         "run/RESULT.BIN: file ends inside record S2 (nodal values) of step 2"},
        {"NUMEL of the header below the element record's length",
         cli,
         "",
         {{"run/RESULT.BIN", patched(bytes, kElementsAt - 12, 1)}},
         2,
         "run/RESULT.BIN: record H5 (element records) holds 72 bytes (2 elements), expected 36 "
         "for NUMEL = 1"},
        {"node 0 in a list",
         cli,
         "",
         {{"run/SEL.DAT", "\n    2\n      1      0\n    0\n    0\n    0\n"}},
         2,
         "run/SEL.DAT line 3, columns 8-14 (I7): node 0 in the total-head list is below 1"},
        {"negative list count",
         cli,
         "",
         {{"run/SEL.DAT", "\n    0\n   -2\n    0\n    0\n"}},
         2,
         "run/SEL.DAT line 3, columns 1-5 (I5): the number of pressure-head nodes is -2"},
        {"node above NUMNP",
         cli,
         "",
         {{"run/SEL.DAT", "\n    1\n      7\n    0\n    0\n    0\n"}},
         2,
         "run/SEL.DAT line 3, columns 1-7 (I7): node 7 in the total-head list is above NUMNP = 6"},
        {"missing results file",
         {"run/NOSUCH.BIN", "--select", "run/SEL.DAT"},
         "",
         {},
         2,
         "history_extractor: run/NOSUCH.BIN: file not found"},
        {"missing selection file",
         {},
         "1\nrun/RESULT.BIN\nrun/NOSUCH.DAT\n",
         {},
         2,
         "history_extractor: run/NOSUCH.DAT: file not found"},
        // Warnings: the files are as specified, and the user is told.
        {"count larger than the numbers given",
         {},
         "0\nrun/SEL.DAT\n",
         {{"run/SEL.DAT", "\n    3\n      6\n    0\n    0\n    1\n      2\n"}},
         0,
         "history_extractor: warning: run/SEL.DAT line 2: the total-head list announces 3 "
         "total-head nodes but gives 1 number; the 2 blank entries are taken as 0",
         both_here},
        {"more steps than NSMAX",
         cli,
         "",
         {{"run/SEL.DAT", "    2\n    1\n      6\n    0\n    0\n    0\n"}},
         0,
         "history_extractor: warning: run/RESULT.BIN holds more than NSMAX = 2 steps; only the "
         "first 2 are written",
         {"run/HTIME.CSV"}},
        // Names are taken whole, with their folders, from the dialogue and from WORK.LST.
        {"typed names longer than 20 characters",
         {},
         "1\n" + kLong + "\n  run/SEL.DAT  \n",
         {{kLong, bytes}, {"run/RESULT.BIN", ""}},
         0,
         "",
         both_here},
        {"WORK.LST name longer than 20 characters",
         {},
         "0\nrun/SEL.DAT\n",
         {{kLong, bytes}, {"run/RESULT.BIN", ""}, {"WORK.LST", e2e::work_list(kLong)}},
         0,
         "",
         both_here},
    };
    // Every case runs in a fresh folder, so no case sees another's files.
    for (const Fault& f : faults) {
        SCOPED_TRACE(f.what);
        const Outcome r = run(f.args, f.answers, f.changes);
        EXPECT_EQ(r.r.status, f.status) << describe(r);
        // A case with no message must leave stderr empty, so a run that should be silent cannot
        // warn unnoticed.
        if (f.message.empty())
            EXPECT_EQ(r.r.err, "");
        else
            EXPECT_NE(r.r.err.find(f.message), std::string::npos) << describe(r);
        EXPECT_EQ(written(r.before, r.after), f.writes) << describe(r);
        // A refused run must leave every file exactly as it was, with nothing removed as well as
        // nothing written.
        if (f.status != 0) {
            EXPECT_EQ(r.after, r.before);
        }
    }
}

namespace {

// One command line: the status it must end with, a fragment of stdout on success or of stderr on
// failure, and the files it may write.
struct CommandLine {
    std::vector<std::string> args;
    int status;
    std::string output; // a fragment of standard output (status 0) or standard error
    std::set<std::string> writes{};
};

// True when every byte is below 0x80, so the text is plain ASCII.
bool ascii(const std::string& s) {
    for (const char c : s)
        if (static_cast<unsigned char>(c) >= 0x80) return false;
    return true;
}

} // namespace

TEST(ExtractorRuns, CommandLines) {
    const std::string sel = "run/SEL.DAT", res = "run/RESULT.BIN";
    const std::string usage = "; run with --help for more\n";
    // The history files go beside the results file: in run/ by default, in the --dir folder when
    // one is given, at the top for RESULT.BIN, and in the long name's own folder. Options may also
    // come before the results name.
    const CommandLine lines[] = {
        {{"--help"}, 0, "Usage: history_extractor RESULTS --select FILE [--dir DIR]"},
        {{"--help"}, 0, "Example:\n  history_extractor runs/dam/RESULT.BIN --select dam.sel"},
        {{"--version"}, 0, "history_extractor 1."},
        {{res, "--select", sel},
         0,
         "history_extractor: wrote 3 steps to run/HTIME.CSV, run/VTIME.csv\n",
         {"run/HTIME.CSV", "run/VTIME.csv"}},
        {{res, "--select", sel, "--dir", "out"},
         0,
         "wrote 3 steps to out/HTIME.CSV, out/VTIME.csv",
         {"out/HTIME.CSV", "out/VTIME.csv"}},
        {{"--dir", ".", "--select", sel, res},
         0,
         "wrote 3 steps to ./HTIME.CSV, ./VTIME.csv",
         {"HTIME.CSV", "VTIME.csv"}},
        {{"RESULT.BIN", "--select", "SEL.DAT"},
         0,
         "wrote 3 steps to HTIME.CSV, VTIME.csv",
         {"HTIME.CSV", "VTIME.csv"}},
        {{kLong, "--select", sel},
         0,
         "wrote 3 steps to run/a folder/HTIME.CSV, run/a folder/VTIME.csv",
         {"run/a folder/HTIME.CSV", "run/a folder/VTIME.csv"}},
        {{res, "--select", "run/EMPTY.DAT"},
         0,
         "no file written: every list of run/EMPTY.DAT is empty"},
        {{"--bogus"}, 2, "history_extractor: unknown option --bogus" + usage},
        {{res, "--select", sel, "-x"}, 2, "unknown option -x" + usage},
        {{res, "--select"}, 2, "history_extractor: --select: 1 required FILE missing" + usage},
        {{res}, 2, "history_extractor: --select FILE is missing" + usage},
        {{"--select", sel}, 2, "history_extractor: the results file (RESULTS) is missing" + usage},
        {{res, res, "--select", sel}, 2, "unexpected argument run/RESULT.BIN" + usage},
        {{res, "--select", sel, "--dir", "nowhere"},
         2,
         "--dir: there is no folder nowhere" + usage},
        {{res, "--select", sel, "--dir"}, 2, "--dir: 1 required DIR missing" + usage},
        // An empty value is refused as no value is, never taken as "not given".
        {{res, "--select", sel, "--dir", ""}, 2, "--dir: the name is empty" + usage},
        {{res, "--select", ""}, 2, "--select: the name is empty" + usage},
    };
    // The dialogue's answers wait on standard input: a command line never reads them.
    const std::string answers = "1\nrun/RESULT.BIN\nrun/SEL.DAT\n";
    // Adds a top-level RESULT.BIN and SEL.DAT, a selection whose lists are all empty, and a copy
    // of the results under the long name.
    const Files extra = {{"RESULT.BIN", results_bytes()},
                         {"SEL.DAT", kSelection},
                         {"run/EMPTY.DAT", "\n    0\n    0\n    0\n    0\n"},
                         {kLong, results_bytes()}};
    for (const CommandLine& c : lines) {
        std::string args;
        for (const std::string& a : c.args) args += " " + a;
        SCOPED_TRACE(args);
        // The answers sit on stdin in every case, so a command line that fell back to the dialogue
        // would write histories and fail the writes check.
        const Outcome r = run(c.args, answers, extra);
        EXPECT_EQ(r.r.status, c.status) << describe(r);
        const std::string& shown = c.status == 0 ? r.r.out : r.r.err;
        EXPECT_NE(shown.find(c.output), std::string::npos) << describe(r);
        EXPECT_TRUE(ascii(r.r.out + r.r.err)) << describe(r);
        // A refusal writes nothing to stdout, and the first newline of its stderr is its last
        // character.
        if (c.status != 0) {
            EXPECT_EQ(r.r.out, "");
            EXPECT_EQ(r.r.err.find('\n'), r.r.err.size() - 1) << "one line";
        }
        EXPECT_EQ(written(r.before, r.after), c.writes) << describe(r);
    }
}

// The command line and the dialogue write the same files for the same input.
TEST(ExtractorRuns, CommandLineWritesWhatTheDialogueWrites) {
    // Answer 0 takes the results named in WORK.LST, which the command line names directly. With
    // --dir . both runs write at the top of the folder.
    const Outcome dialogue = run({}, "0\nrun/SEL.DAT\n", {});
    const Outcome cli = run({"run/RESULT.BIN", "--select", "run/SEL.DAT", "--dir", "."}, "", {});
    ASSERT_EQ(dialogue.r.status, 0) << describe(dialogue);
    ASSERT_EQ(cli.r.status, 0) << describe(cli);
    for (const char* name : {"HTIME.CSV", "VTIME.csv"}) {
        ASSERT_TRUE(dialogue.after.contains(name));
        // The history must differ from kOld, showing the run rewrote it rather than both runs
        // matching the earlier file.
        EXPECT_NE(dialogue.after.at(name), kOld);
        EXPECT_EQ(cli.after.at(name), dialogue.after.at(name)) << name;
    }
}
