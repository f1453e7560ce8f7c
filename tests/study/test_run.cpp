// Running studies here: members in their folders, failures recorded without
// stopping the others, an interrupted study resumed without running a
// finished member twice, builder models, and the Slurm script when there is
// no Slurm.
#include "tests/study/study_fixture.hpp"

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <fstream>
#include <thread>

namespace studytest {
namespace {

namespace fs = std::filesystem;

// Each test appends the bracketed values and a newline to finish the open `values = ` line, so
// kGrid + "[1.0, 2.0]\n" gives a two-member grid over k on top of kStripModel.
const std::string kGrid =
    std::string(kStripModel) + "[sampling]\nmethod = \"grid\"\n[parameters.k]\nvalues = ";

// Counts the member folders that hold a status.toml; a folder without one counts as unfinished. It
// returns 0 before the members folder exists, since directory_iterator would throw on a missing
// path.
int finished_members(const std::string& members) {
    int n = 0;
    if (!fs::exists(members)) return 0;
    // The bool from fs::exists adds 0 or 1.
    for (const auto& e : fs::directory_iterator(members)) n += fs::exists(e.path() / "status.toml");
    return n;
}

TEST(Run, MembersRunInTheirOwnFoldersAndFailuresAreRecorded) {
    Scratch s("run");
    write_strip(s);
    e2e::write_file(s.path("study.toml"), kGrid + "[1.0, -1.0, 2.5]\n");
    // Three grid values run two at a time; k = -1 is the member expected to fail, and it is member
    // 2 in the tables.
    const e2e::ProgramRun r = study(s, "run study.toml --jobs 2");
    // A failed member makes the study's status 3; the tables are written.
    EXPECT_EQ(r.status, 3) << r.out << r.err;
    // The summary counts done, failed and not-run members separately, and here all three members
    // ran.
    EXPECT_NE(r.out.find("3 members: 2 done, 1 failed, 0 not run"), std::string::npos) << r.out;
    const std::string members = s.path("study.study/members");
    // Member 1's copy of the model holds k = 1 written in its 10-column field as "        1.", so
    // each member has its own filled template in its own numbered folder.
    EXPECT_NE(e2e::read_file(members + "/0001/STRIP.DAT").find("        1.        1."),
              std::string::npos);
    EXPECT_NE(e2e::read_file(members + "/0003/STRIP.DAT").find("       2.5        1."),
              std::string::npos);
    EXPECT_TRUE(fs::exists(members + "/0001/STRIP.PRN"));
    const std::string results = e2e::read_file(s.path("study.study/results.csv"));
    // The header names the member, then each parameter, then status, seconds and message.
    EXPECT_EQ(results.substr(0, results.find('\n')), "member,k,status,seconds,message");
    // Each row starts with the member number and its value of k, then the member's status: 0 for
    // members 1 and 3, and 2 for the member that failed.
    EXPECT_NE(results.find("\n1,1,0,"), std::string::npos) << results;
    EXPECT_NE(results.find("\n2,-1,2,"), std::string::npos) << results;
    EXPECT_NE(results.find("seepage_solver: "), std::string::npos)
        << results; // its last error line
    EXPECT_NE(results.find("\n3,2.5,0,"), std::string::npos) << results;
}

TEST(Run, AMemberOverItsTimeLimitIsStoppedAndRecorded) {
    Scratch s("limit");
    write_dam(s);
    e2e::write_file(s.path("study.toml"),
                    "[model]\ntemplate = \"DAM.tpl\"\nwork_list = \"WORK.LST\"\ntime_limit = 0.02\n"
                    "[sampling]\nmethod = \"grid\"\n[parameters.k]\nvalues = [1.0]\n");
    // The 0.02 s time_limit is far too short for the run to finish.
    const e2e::ProgramRun r = study(s, "run study.toml --jobs 1");
    EXPECT_EQ(r.status, 3) << r.out << r.err;
    const std::string results = e2e::read_file(s.path("study.study/results.csv"));
    // The stopped member gets a non-zero status in its row and the time-limit message, and the
    // whole study ends with 3, as for any failed member.
    EXPECT_NE(results.find("\n1,1,137,"), std::string::npos) << results;
    EXPECT_NE(results.find("stopped at the time limit of 0.02 s"), std::string::npos) << results;
}

TEST(Run, AnInterruptedStudyResumesWithoutRunningAFinishedMemberTwice) {
    Scratch s("resume");
    write_dam(s);
    e2e::write_file(s.path("study.toml"),
                    "[model]\ntemplate = \"DAM.tpl\"\nwork_list = \"WORK.LST\"\n"
                    "[sampling]\nmethod = \"monte-carlo\"\nmembers = 5\nseed = 3\n"
                    "[parameters.k]\ndistribution = \"uniform\"\nmin = 0.5\nmax = 2.0\n");
    const std::string pid_file = s.dir + "/study.pid";
    // The shell starts the study in the background, writes its process id ($!) to study.pid and
    // exits at once, so std::system returns while the study keeps running. The output is discarded
    // because nothing would read it.
    const std::string start = "cd '" + s.dir + "/work' && { '" + SEEPLINE_STUDY +
                              "' run study.toml --jobs 1 > /dev/null 2>&1 & echo $! > '" +
                              pid_file + "'; }";
    ASSERT_EQ(std::system(start.c_str()), 0);
    const std::string members = s.path("study.study/members");
    // Polls every 20 ms, at most 6000 times (about two minutes), until two members have finished.
    for (int i = 0; i < 6000 && finished_members(members) < 2; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    const pid_t pid = std::stoi(e2e::read_file(pid_file));
    // SIGKILL ends the study at once, with no chance to tidy up, which is the interruption being
    // tested.
    kill(pid, SIGKILL);
    // kill -0 only checks that the process exists, so this waits until it is gone and nothing is
    // still writing into a member folder.
    const std::string reap =
        "while kill -0 " + std::to_string(pid) + " 2>/dev/null; do sleep 0.05; done";
    std::system(reap.c_str());
    const int finished = finished_members(members);
    ASSERT_GE(finished, 2);
    // With five members, at least two finished and fewer than five means the kill landed
    // mid-study.
    ASSERT_LT(finished, 5) << "the study ended before it could be interrupted";
    // For each finished member, its status.toml and DAM.PRN are recorded; a second run of that
    // member would rewrite them.
    std::map<std::string, std::string> before;
    for (const auto& e : fs::directory_iterator(members))
        if (fs::exists(e.path() / "status.toml"))
            before[e.path().string()] = e2e::read_file((e.path() / "status.toml").string()) +
                                        e2e::read_file((e.path() / "DAM.PRN").string());
    // The resumed run uses a different job count, and it must finish the three remaining members.
    const e2e::ProgramRun again = study(s, "run study.toml --jobs 2");
    EXPECT_EQ(again.status, 0) << again.out << again.err;
    EXPECT_EQ(finished_members(members), 5);
    // Each member finished before the kill must read exactly as it did, byte for byte.
    for (const auto& [dir, text] : before)
        EXPECT_EQ(e2e::read_file(dir + "/status.toml") + e2e::read_file(dir + "/DAM.PRN"), text)
            << dir << " ran again";
    // A third run has nothing left to do and leaves every member as it was.
    const auto all = e2e::snapshot(members);
    EXPECT_EQ(study(s, "run study.toml").status, 0);
    // snapshot compares every file under members, so even an untouched folder that was rewritten
    // would show.
    EXPECT_EQ(e2e::snapshot(members), all);
}

TEST(Run, MembersCsvIsTheSameWhateverTheJobs) {
    Scratch s("jobs");
    write_strip(s);
    e2e::write_file(
        s.path("study.toml"),
        std::string(kStripModel) +
            "[sampling]\nmethod = \"latin-hypercube\"\nmembers = 4\nseed = 9\n"
            "[parameters.k]\ndistribution = \"lognormal\"\nmean = 2.0\ncv = 0.5\nmax = 4.0\n");
    // --dir sends each run to its own folder, so the two members.csv files can be compared.
    ASSERT_EQ(study(s, "run study.toml --dir one --jobs 1").status, 0);
    ASSERT_EQ(study(s, "run study.toml --dir two --jobs 3").status, 0);
    EXPECT_EQ(e2e::read_file(s.path("one/members.csv")), e2e::read_file(s.path("two/members.csv")));
    // The first 9 characters are "member,k" and the newline, so the file has a header with a
    // single parameter column.
    EXPECT_EQ(e2e::read_file(s.path("one/members.csv")).substr(0, 9), "member,k\n");
}

TEST(Run, ABuilderModelIsBuiltWithEachMembersValues) {
    Scratch s("builder");
    // The builder file is one of the project's examples. The parameter's key names a number inside
    // that file instead of a template marker.
    const std::string recharge = std::string(SEEPLINE_SOURCE_DIR) + "/examples/recharge/";
    e2e::write_file(s.path("study.toml"),
                    "[model]\nbuilder = \"" + recharge +
                        "recharge.toml\"\n"
                        "[sampling]\nmethod = \"grid\"\n"
                        "[parameters.ks]\nkey = \"soils.loam.ks\"\nvalues = [1.0, 2.0]\n");
    const e2e::ProgramRun r = study(s, "run study.toml --jobs 2");
    EXPECT_EQ(r.status, 0) << r.out << r.err;
    // Member 2 takes the second grid value, so its copy of the builder file has ks rewritten to 2
    // and its own recharge.DAT is built.
    const std::string copy = e2e::read_file(s.path("study.study/members/0002/recharge.toml"));
    EXPECT_NE(copy.find("ks = 2"), std::string::npos) << copy;
    EXPECT_TRUE(fs::exists(s.path("study.study/members/0002/recharge.DAT")));
    // soils.clay.ks is not a number in the builder file, so the study is refused before any member
    // runs.
    e2e::write_file(s.path("bad.toml"),
                    "[model]\nbuilder = \"" + recharge +
                        "recharge.toml\"\n"
                        "[sampling]\nmethod = \"grid\"\n"
                        "[parameters.ks]\nkey = \"soils.clay.ks\"\nvalues = [1.0]\n");
    const e2e::ProgramRun bad = study(s, "run bad.toml");
    EXPECT_EQ(bad.status, 2);
    EXPECT_NE(
        bad.err.find("bad.toml:5: parameters.ks.key: 'soils.clay.ks' is not a number of the model"),
        std::string::npos)
        << bad.err;
}

TEST(Submit, WithoutSlurmTheScriptIsWrittenAndTheStatusSaysSo) {
    Scratch s("nosbatch");
    write_strip(s);
    e2e::write_file(s.path("study.toml"), kGrid + "[1.0, 2.0, 3.0, 5.0]\n");
    // PATH=/nonexistent hides sbatch, so submit can only write the script.
    const e2e::ProgramRun r = e2e::run_args(
        s.dir + "/work", SEEPLINE_STUDY, "submit study.toml --max-running 2", "PATH=/nonexistent");
    EXPECT_EQ(r.status, 2) << r.out << r.err;
    EXPECT_NE(r.err.find("sbatch is not on the PATH"), std::string::npos) << r.err;
    const std::string script = e2e::read_file(s.path("study.study/study.sbatch"));
    // The array covers members 1 to 4, and %2 comes from --max-running 2, which lets at most two
    // tasks run at once.
    EXPECT_NE(script.find("#SBATCH --array=1-4%2\n"), std::string::npos) << script;
    // Each array task runs the member subcommand on the same study.toml and study folder, taking
    // its member number from SLURM_ARRAY_TASK_ID.
    EXPECT_NE(script.find("' member '" + s.path("study.toml") + "' --dir '" +
                          s.path("study.study") + "' --index \"$SLURM_ARRAY_TASK_ID\""),
              std::string::npos)
        << script;
    // A finished member is left out of the array.
    ASSERT_EQ(study(s, "member study.toml --index 2").status, 0);
    // Without --max-running, the array line has no % limit, and finished member 2 is left out of
    // the ranges.
    e2e::run_args(s.dir + "/work", SEEPLINE_STUDY, "submit study.toml", "PATH=/nonexistent");
    EXPECT_NE(e2e::read_file(s.path("study.study/study.sbatch")).find("#SBATCH --array=1,3-4\n"),
              std::string::npos);
}

} // namespace
} // namespace studytest
