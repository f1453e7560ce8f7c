// A study file with a mistake is refused with its file, line and key, exit
// status 2, before anything is written.
#include "tests/study/study_fixture.hpp"

#include <gtest/gtest.h>

namespace studytest {
namespace {

const char* kSampling = "[sampling]\nmethod = \"monte-carlo\"\nmembers = 3\nseed = 1\n";
const char* kLognormal = "[parameters.k]\ndistribution = \"lognormal\"\nmean = 1.0\ncv = 0.3\n";

// name labels a failure, study is the study file's text, and message is a part the error output
// must contain.
struct BadCase {
    std::string name, study, message;
};

void expect_refused(const BadCase& c, const std::string& extra_args = "") {
    Scratch s("bad");
    write_strip(s);
    e2e::write_file(s.path("study.toml"), c.study);
    const e2e::ProgramRun r = study(s, "run study.toml --jobs 1" + extra_args);
    // Both streams are printed on failure, to show what the program said instead.
    EXPECT_EQ(r.status, 2) << c.name << "\n" << r.out << r.err;
    EXPECT_NE(r.err.find(c.message), std::string::npos) << c.name << ": " << r.err;
    EXPECT_FALSE(std::filesystem::exists(s.path("study.study")))
        << c.name << ": something was written";
}

TEST(BadInput, MistakesAreNamedWithTheirLineAndKey) {
    const std::string model = kStripModel; // lines 1-3
    const std::vector<BadCase> cases = {
        {"unknown key", model + "colour = 1\n" + kSampling + kLognormal,
         "study.toml:4: model.colour: unknown key"},
        {"unknown table", model + kSampling + kLognormal + "[output.q]\nkind = \"head\"\n",
         "study.toml:12: output: unknown key"},
        {"negative sd",
         model + kSampling + "[parameters.k]\ndistribution = \"normal\"\nmean = 1.0\nsd = -0.5\n",
         "study.toml:11: parameters.k.sd: must be above zero"},
        {"lower above upper",
         model + kSampling + "[parameters.k]\ndistribution = \"uniform\"\nmin = 2.0\nmax = 1.0\n",
         "study.toml:10: parameters.k.min: the lower bound is not below the upper bound"},
        {"missing mean",
         model + kSampling + "[parameters.k]\ndistribution = \"lognormal\"\ncv = 0.3\n",
         "study.toml:8: parameters.k.mean: missing: the mean"},
        {"lognormal mean not above zero",
         model + kSampling +
             "[parameters.k]\ndistribution = \"lognormal\"\nmean = -1.0\ncv = 0.3\n",
         "study.toml:10: parameters.k.mean: a lognormal distribution needs a mean above zero"},
        {"unknown distribution", model + kSampling + "[parameters.k]\ndistribution = \"gamma\"\n",
         "study.toml:9: parameters.k.distribution: 'gamma' is not one of"},
        {"unknown method", model + "[sampling]\nmethod = \"sobol\"\n" + kLognormal,
         "study.toml:5: sampling.method: 'sobol' is not one of grid"},
        {"grid without values", model + "[sampling]\nmethod = \"grid\"\n" + kLognormal,
         "study.toml:6: parameters.k: missing: the values of the grid"},
        {"output named as a parameter",
         model + kSampling + kLognormal + "[outputs.k]\nkind = \"head\"\nnode = 1\n",
         "study.toml:12: outputs.k: the output 'k' has the name of a parameter"},
        {"unknown output kind",
         model + kSampling + kLognormal + "[outputs.q]\nkind = \"velocity\"\n",
         "study.toml:13: outputs.q.kind: 'velocity' is not one of head"},
        {"quantity of another kind",
         model + kSampling + kLognormal +
             "[outputs.q]\nkind = \"flux\"\nquantity = \"max\"\nnodes = [1]\n",
         "study.toml:14: outputs.q.quantity: 'max' is not one of net, in, out"},
        {"missing template",
         "[model]\ntemplate = \"NONE.tpl\"\n" + std::string(kSampling) + kLognormal,
         "study.toml:2: model.template: no file"},
        {"unused parameter", model + kSampling + kLognormal + "[parameters.q]\nvalues = [1.0]\n",
         "parameters.q: the parameter is used by no marker ~q~"},
        {"not TOML", model + "[sampling\n", "study.toml:4: "},
    };
    for (const BadCase& c : cases) expect_refused(c);
}

// A value that means nothing is refused, not read as something: nan, inf, a
// text or a number where true or false belongs, a time limit of none.
TEST(BadInput, KeysWithoutMeaningAreRefused) {
    const std::string model = kStripModel;                   // lines 1-3
    const std::string head = model + kSampling + kLognormal; // 11 lines
    const std::string flux = head + "[outputs.q]\nkind = \"flux\"\nnodes = [1]\n";
    // 2592000 seconds is 30 days.
    const std::string limit_bound = "must be above 0 and at most 2592000 seconds";
    // integer must be a TOML boolean: the text "yes" and the number 1 are both refused rather than
    // converted. A sign does not rescue nan: -nan is refused the same way.
    const std::vector<BadCase> cases = {
        {"integer as text", head + "integer = \"yes\"\n",
         "study.toml:12: parameters.k.integer: true or false was expected"},
        {"integer as number", head + "integer = 1\n",
         "study.toml:12: parameters.k.integer: true or false was expected"},
        {"time limit nan", model + "time_limit = nan\n" + kSampling + kLognormal,
         "study.toml:4: model.time_limit: nan is not a value: give a finite number"},
        {"time limit inf", model + "time_limit = inf\n" + kSampling + kLognormal,
         "study.toml:4: model.time_limit: inf is not a value"},
        {"time limit 0", model + "time_limit = 0\n" + kSampling + kLognormal,
         "study.toml:4: model.time_limit: " + limit_bound + " (leave it out for no limit), not 0"},
        {"time limit 1e308", model + "time_limit = 1e308\n" + kSampling + kLognormal,
         "study.toml:4: model.time_limit: " + limit_bound},
        {"threshold nan", flux + "thresholds = [1.0, nan]\n",
         "study.toml:15: outputs.q.thresholds: nan is not a value"},
        {"threshold inf", flux + "thresholds = [inf]\n",
         "study.toml:15: outputs.q.thresholds: inf is not a value"},
        {"point at nan", head + "[outputs.h]\nkind = \"head\"\npoint = [nan, 0.5]\n",
         "study.toml:14: outputs.h.point: nan is not a value"},
        {"water table at nan", head + "[outputs.w]\nkind = \"water-table\"\nx = -nan\n",
         "study.toml:14: outputs.w.x: nan is not a value"},
        {"list value nan", model + kSampling + "[parameters.k]\nvalues = [1.0, nan]\n",
         "study.toml:9: parameters.k.values: nan is not a value"},
        {"bound nan",
         model + kSampling + "[parameters.k]\ndistribution = \"uniform\"\nmin = nan\nmax = 1\n",
         "study.toml:10: parameters.k.min: nan is not a value"},
    };
    for (const BadCase& c : cases) expect_refused(c);
}

// Option values out of their bounds are refused with the bounds in plain
// numbers, and an empty value is refused rather than taken as not given.
TEST(BadInput, OptionValuesOutOfBoundsOrEmptyAreRefused) {
    // One study for all three cases. Here the BadCase study field carries the extra command-line
    // arguments, passed to expect_refused as extra_args.
    const std::string study = std::string(kStripModel) + kSampling + kLognormal;
    // Jobs run from 1 to 4096. 0 falls below, and 99999999999 lies far above, beyond even 32 bits.
    for (const BadCase& c : std::vector<BadCase>{
             {"--jobs 0", " --jobs 0", "--jobs: '0' is not a whole number from 1 to 4096"},
             {"--jobs 1e11", " --jobs 99999999999",
              "--jobs: '99999999999' is not a whole number from 1 to 4096"},
             {"--dir ''", " --dir ''", "--dir: the value is empty: give a folder"},
         })
        expect_refused({c.name, study, c.message}, c.study);
    // submit, member and gather are run directly in one shared scratch, checking only the status
    // and the message.
    Scratch s("options");
    write_strip(s);
    e2e::write_file(s.path("study.toml"), study);
    for (const BadCase& c : std::vector<BadCase>{
             {"--max-running 0", "submit study.toml --max-running 0",
              "--max-running: '0' is not a whole number from 1 to 10000000"},
             {"--index 0", "member study.toml --dir d --index 0",
              "--index: '0' is not a whole number from 1 to 10000000"},
             {"gather --dir ''", "gather study.toml --dir ''", "--dir: the value is empty"},
         }) {
        const e2e::ProgramRun r = studytest::study(s, c.study);
        EXPECT_EQ(r.status, 2) << c.name << r.err;
        EXPECT_NE(r.err.find(c.message), std::string::npos) << c.name << ": " << r.err;
    }
}

// Names the system cannot use are the user's mistake (status 2, naming the
// option or key), not an internal error: a file where a folder belongs, a
// name of 5,000 characters.
TEST(BadInput, NamesThatCannotBeUsedAreRefusedAsBadInput) {
    const std::string name(5000, 'a');
    // file names a plain file created before the run at a path where the program needs a folder;
    // empty means none is created.
    struct NameCase {
        std::string name, study, args, file, message;
    };
    const std::string study = std::string(kStripModel) + kSampling + kLognormal;
    const std::string grid = std::string(kStripModel) + "[sampling]\nmethod = \"grid\"\n"
                                                        "[parameters.k]\nvalues = [1.0, 2.0]\n";
    // afile blocks --dir. study.study/members/0002 sits where the two-value grid's member 0002
    // needs a folder, and study.study/members blocks the members' folder itself. The other cases
    // pass a 5000-character name as a template, a work list or a folder.
    const std::vector<NameCase> cases = {
        {"--dir a file", study, "--dir afile", "afile", "--dir: '"},
        {"member folder a file", grid, "", "study.study/members/0002", "member 0002: '"},
        {"members folder a file", grid, "", "study.study/members", "the members' folder: '"},
        {"long template name", "[model]\ntemplate = \"" + name + "\"\n" + kSampling + kLognormal,
         "", "", "study.toml:2: model.template: cannot use the file name '"},
        {"long work list name",
         "[model]\ntemplate = \"STRIP.tpl\"\nwork_list = \"" + name + "\"\n" + kSampling +
             kLognormal,
         "", "", "study.toml:3: model.work_list: cannot use the file name '"},
        {"long --dir", study, "--dir " + name, "", "--dir: cannot use the folder '"},
    };
    for (const NameCase& c : cases) {
        Scratch s("names");
        write_strip(s);
        e2e::write_file(s.path("study.toml"), c.study);
        // Parent folders are created first so the blocking file can be written at its path.
        if (!c.file.empty()) {
            std::filesystem::create_directories(
                std::filesystem::path(s.path(c.file)).parent_path());
            e2e::write_file(s.path(c.file), "");
        }
        const e2e::ProgramRun r = studytest::study(s, "run study.toml --jobs 1 " + c.args);
        EXPECT_EQ(r.status, 2) << c.name << "\n" << r.err;
        EXPECT_NE(r.err.find(c.message), std::string::npos) << c.name << ": " << r.err;
        // members.csv must not appear, since the refusal comes before the plan is written.
        EXPECT_FALSE(std::filesystem::exists(s.path("study.study/members.csv"))) << c.name;
    }
}

// A study too large to plan, or whose draws leave the doubles, is refused at
// once instead of planning for minutes or ending in an internal error.
TEST(BadInput, StudiesTooLargeOrTooWideToPlanAreRefused) {
    const std::string model = kStripModel; // lines 1-3
    auto sampled = [&](const std::string& method, const std::string& members) {
        return model + "[sampling]\nmethod = \"" + method + "\"\nmembers = " + members + "\n" +
               kLognormal;
    };
    // 1000 values ending in a trailing comma, which TOML arrays allow.
    std::string thousand = "[";
    for (int i = 0; i < 1000; ++i) thousand += std::to_string(i + 1) + ".0, ";
    thousand += "]\n";
    const std::string most = " more than a study plans (10000000)";
    const std::vector<BadCase> cases = {
        {"2^31 members", sampled("monte-carlo", "2147483648"),
         "study.toml:6: sampling.members: 2147483648 members are" + most},
        {"1e8 members", sampled("monte-carlo", "100000000"),
         "study.toml:6: sampling.members: 100000000 members are" + most},
        {"2^63-1 members of a latin hypercube", sampled("latin-hypercube", "9223372036854775807"),
         "study.toml:6: sampling.members: 9223372036854775807 members are" + most},
        {"a grid of 1000^3",
         model + "[sampling]\nmethod = \"grid\"\n[parameters.a]\nvalues = " + thousand +
             "[parameters.b]\nvalues = " + thousand + "[parameters.c]\nvalues = " + thousand,
         "study.toml:10: parameters.c: with its 1000 values the grid has more members than a "
         "study plans (10000000)"},
        {"cv of 1e308",
         model + kSampling +
             "[parameters.k]\ndistribution = \"lognormal\"\nmean = 1.0\ncv = 1e308\n",
         "study.toml:8: parameters.k: member 1 draws nan: the distribution is too wide"},
    };
    for (const BadCase& c : cases) expect_refused(c);
}

// A table's header names each parameter once: members would use one column
// and the tables show another.
TEST(BadInput, ATableWhoseHeaderNamesAColumnTwiceOrNotAtAllIsRefused) {
    // The table method reads each member's parameter values from values.csv.
    const std::string study =
        std::string(kStripModel) + "[sampling]\nmethod = \"table\"\ntable = \"values.csv\"\n";
    struct TableCase {
        std::string table, message;
    };
    // With a member column first, the repeated k sits in columns 2 and 3.
    for (const TableCase& c : std::vector<TableCase>{
             {"k,k\n1,2\n", "values.csv:1: k: the column is named twice (columns 1 and 2)"},
             {"member,k,k\n1,1,2\n",
              "values.csv:1: k: the column is named twice (columns 2 and 3)"},
             {"k,\n1,2\n", "values.csv:1: column 2 has no name"},
         }) {
        Scratch s("table");
        write_strip(s);
        e2e::write_file(s.path("values.csv"), c.table);
        e2e::write_file(s.path("study.toml"), study);
        const e2e::ProgramRun r = studytest::study(s, "run study.toml --jobs 1");
        EXPECT_EQ(r.status, 2) << c.table << r.out << r.err;
        EXPECT_NE(r.err.find(c.message), std::string::npos) << c.table << r.err;
        // Nothing is written when the header is refused.
        EXPECT_FALSE(std::filesystem::exists(s.path("study.study"))) << c.table;
    }
}

TEST(BadInput, AFolderHoldingAnotherStudysMembersIsRefusedUnlessForced) {
    Scratch s("other");
    write_strip(s);
    const std::string grid =
        std::string(kStripModel) + "[sampling]\nmethod = \"grid\"\n[parameters.k]\nvalues = ";
    e2e::write_file(s.path("study.toml"), grid + "[1.0]\n");
    // A first run with one value writes its plan into out.
    ASSERT_EQ(study(s, "run study.toml --dir out --jobs 1").status, 0);
    // The snapshot proves the refused run below leaves out untouched.
    const auto before = e2e::snapshot(s.path("out"));
    // Two values make a different study from the one already in out.
    e2e::write_file(s.path("study.toml"), grid + "[2.0, 3.0]\n");
    const e2e::ProgramRun refused = study(s, "run study.toml --dir out --jobs 1");
    EXPECT_EQ(refused.status, 2);
    EXPECT_NE(refused.err.find("holds the members of another study"), std::string::npos)
        << refused.err;
    EXPECT_EQ(e2e::snapshot(s.path("out")), before);
    // --force replaces the old plan; members.csv then lists the new values as written numbers, 2
    // and 3.
    const e2e::ProgramRun forced = study(s, "run study.toml --dir out --jobs 1 --force");
    EXPECT_EQ(forced.status, 0) << forced.err;
    EXPECT_EQ(e2e::read_file(s.path("out/members.csv")), "member,k\n1,2\n2,3\n");
}

// gather and member read members.csv only when it is the study's plan: an
// edited value would be reported as what a member ran with.
TEST(BadInput, AnEditedMembersCsvIsRefusedByGatherAndMember) {
    Scratch s("edited");
    write_strip(s);
    e2e::write_file(s.path("study.toml"), std::string(kStripModel) +
                                              "[sampling]\nmethod = \"grid\"\n"
                                              "[parameters.k]\nvalues = [0.53, 2.0]\n");
    // The run writes the plan members.csv with k = 0.53 and 2.
    ASSERT_EQ(study(s, "run study.toml --jobs 1").status, 0);
    // Member 1's value is changed to 123.456 by hand.
    e2e::write_file(s.path("study.study/members.csv"), "member,k\n1,123.456\n2,2\n");
    const auto before = e2e::snapshot(s.path("study.study"));
    // Both commands must refuse and must leave the folder as the snapshot shows.
    for (const char* command :
         {"gather study.toml", "member study.toml --index 1 --dir study.study"}) {
        const e2e::ProgramRun r = study(s, command);
        EXPECT_EQ(r.status, 2) << command << "\n" << r.out << r.err;
        EXPECT_NE(r.err.find("members.csv: the members differ from the plan of"), std::string::npos)
            << command << ": " << r.err;
        EXPECT_EQ(e2e::snapshot(s.path("study.study")), before) << command;
    }
}

TEST(BadInput, OutputsTheMeshCannotGiveAreRefusedBeforeAnyMemberRuns) {
    // Skipped unless the solver accepts --observe, since node sets and points are checked against
    // the mesh.
    SKIP_WITHOUT_OBSERVATIONS();
    const std::string head = std::string(kStripModel) + kSampling + kLognormal; // 11 lines
    for (const BadCase& c : std::vector<BadCase>{
             {"unknown node set", head + "[outputs.q]\nkind = \"flux\"\ngroup = \"nowhere\"\n",
              "study.toml:12: outputs.q: "},
             {"point outside the mesh",
              head + "[outputs.h]\nkind = \"head\"\npoint = [50.0, 0.5]\n",
              "study.toml:12: outputs.h: "},
         })
        expect_refused(c);
}

} // namespace
} // namespace studytest
