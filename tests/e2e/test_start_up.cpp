// Start-up of the solver: file names, WORK.LST and its pool sizes, unit 20.
#include "tests/support/input_builder.hpp"

#include <gtest/gtest.h>

namespace e2e {
namespace {

// Written when a pool is smaller than the storage the model needs; the tests check both its
// presence and its absence.
const char* kMemoryOver = "///// ERROR ///// MEMORY OVER ////// ";
// Start of the storage report. Its absence shows that the run stopped before sizing the pools, or
// that the console was silenced.
const char* kReport = " *** STORAGE REQUIRD BS=";

Input unit_square() {
    return square_model(0);
}

std::string work_list_with_pools(const std::string& pools) {
    return work_list() + "\n\n\n\n\n\n\n" + pools;
}

TEST(StartUp, FourLineWorkListRunsToNormalTermination) {
    const std::string dir = make_dir("start");
    write_file(dir + "/WORK.LST", work_list());
    write_file(dir + "/IN.DAT", unit_square().text());
    const ProgramRun r = run_in(dir, SEEPLINE_SOLVER, "IN.DAT\nOUT.PRN\n");
    EXPECT_EQ(r.status, 0) << r.err;
    // The prompts for both file names appear on the console in order. The run must then end with
    // the termination banner on the console and in the list file.
    EXPECT_NE(r.out.find("== INPUT DATA FILE NAME [ EX. B:DATA1.DAT ] ====> \n"),
              std::string::npos);
    EXPECT_NE(r.out.find("\n\n\n===    OUTPUT FILE NAME [ EX. C:KAV1.PRN  ] ====> \n"),
              std::string::npos);
    EXPECT_NE(r.out.find("   NSOLV = 0\n"), std::string::npos);
    const std::string end = "\n\n   <<<<<  OK! OK!  NORMAL TERMINATION  >>>>> \n";
    ASSERT_GE(r.out.size(), end.size());
    EXPECT_EQ(r.out.substr(r.out.size() - end.size()), end);
    const std::string list = read_file(dir + "/OUT.PRN");
    EXPECT_EQ(list.substr(list.size() - end.size()), end);
    // The last 18 characters of fort.110 hold its closing record for a normal run.
    EXPECT_EQ(read_file(dir + "/fort.110").substr(read_file(dir + "/fort.110").size() - 18),
              "NOMARL, 0.0  ,0  \n");
}

TEST(StartUp, PoolSizeEqualToTheRequirementPassesAndOneWordLessStops) {
    // 1601617 is exactly the BS requirement this run reports for oversized_model, and 1601616 is
    // one word short. So a pool equal to the requirement must pass, and one word less must stop.
    for (long long poolr : {1601617LL, 1601616LL}) {
        const std::string dir = make_dir("pools");
        write_file(dir + "/WORK.LST",
                   work_list_with_pools(std::to_string(poolr) + "\n0\n3000000\n"));
        write_file(dir + "/IN.DAT", oversized_model().text());
        const ProgramRun r = run_in(dir, SEEPLINE_SOLVER, "IN.DAT\nOUT.PRN\n");
        // The requirement report comes before the pool check, so it is printed in both cases.
        EXPECT_NE(r.out.find(" *** STORAGE REQUIRD BS=  1601617 WORDS BD=          0\n"
                             " WORDS  IB=  2400310,WORDS\n"),
                  std::string::npos)
            << r.out;
        // With the pool just large enough, the memory check passes and the run goes on to read the
        // deck. It then fails on the missing element records and names the line in IN.DAT.
        if (poolr == 1601617) {
            EXPECT_EQ(r.out.find(kMemoryOver), std::string::npos);
            EXPECT_EQ(r.status, 2); // the element records are missing
            EXPECT_NE(r.err.find("IN.DAT line "), std::string::npos) << r.err;
        } else {
            // One word short stops with the memory message on a line of its own and a nonzero
            // status.
            EXPECT_NE(r.out.find(std::string("\n\n") + kMemoryOver + "\n"), std::string::npos);
            EXPECT_NE(r.status, 0);
        }
    }
}

TEST(StartUp, SmallPoolSizesLeaveTheDefaults) {
    // Line 12 asks for 1000 words: POOLR stays 1500000, which a small model fits.
    const std::string dir = make_dir("small");
    write_file(dir + "/WORK.LST", work_list_with_pools("1000\n"));
    write_file(dir + "/IN.DAT", unit_square().text());
    const ProgramRun r = run_in(dir, SEEPLINE_SOLVER, "IN.DAT\nOUT.PRN\n");
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out.find(kMemoryOver), std::string::npos);
}

TEST(StartUp, LineThirteenAloneEnlargesPoolD) {
    // One element spanning nodes 1..2000 gives MBAND = 2000 and a band store
    // of 4000000 words: more than the default POOLD, less than 9000000.
    Input in;
    in.NUMNP = 2000;
    in.NUMEL = 1;
    in.INCOR = 0;
    in.IMESH = 1;
    in.elements =
        I(1, 10) + I(1, 10) + I(2, 10) + I(2000, 10) + I(3, 10) + I(1, 5) + F(0, 10) + "\n";
    in.materials = material(1, 1, 0.3, 0);
    in.nodes = node(1, 1, 0, 0, 0) + node(2000, 1, 1999, 0, 0);
    for (const std::string& pools : {std::string(""), std::string("0\n9000000\n")}) {
        const std::string dir = make_dir("poold");
        write_file(dir + "/WORK.LST", work_list_with_pools(pools));
        write_file(dir + "/IN.DAT", in.text());
        const ProgramRun r = run_in(dir, SEEPLINE_SOLVER, "IN.DAT\nOUT.PRN\n");
        // The band requirement BD is reported in both cases, before it is compared with the pool.
        EXPECT_NE(r.out.find(" BD=    4004001\n"), std::string::npos) << r.out;
        EXPECT_EQ(r.out.find(kMemoryOver) == std::string::npos, !pools.empty()) << r.out;
        // Failing the final report still ends with the termination banner on
        // both channels, but without the pool layout lines and the analysis.
        const std::string end = "\n\n   <<<<<  OK! OK!  NORMAL TERMINATION  >>>>> \n";
        const std::string list = read_file(dir + "/OUT.PRN");
        EXPECT_EQ(list.substr(list.size() - end.size()), end);
        EXPECT_EQ(r.out.substr(r.out.size() - end.size()), end);
        // Only the failing case is checked for the missing node listing, the missing input echo
        // and the absent fort.110.
        if (pools.empty()) {
            EXPECT_NE(r.out.find(kMemoryOver + std::string("\n") + end), std::string::npos);
            EXPECT_EQ(r.out.find("\n N 1"), std::string::npos) << r.out;
            EXPECT_EQ(list.find("ALL INPUT DATA"), std::string::npos);
            EXPECT_FALSE(file_exists(dir + "/fort.110"));
        }
    }
}

TEST(StartUp, ScratchCopiesOfTooManyNodesAreRefusedWithStatusOne) {
    Input in = oversized_model();
    // NUMNP = 8193 with INCOR = 0 must be refused with status 1 before any storage report is
    // printed.
    in.NUMNP = 8193;
    in.INCOR = 0;
    const std::string dir = make_dir("outer_disk");
    write_file(dir + "/WORK.LST", work_list());
    write_file(dir + "/IN.DAT", in.text());
    const ProgramRun r = run_in(dir, SEEPLINE_SOLVER, "IN.DAT\nOUT.PRN\n");
    EXPECT_EQ(r.status, 1) << r.err;
    EXPECT_NE(r.out.find(" YOU CANNOT USE OUTER DISK SYSTEM\n"), std::string::npos) << r.out;
    EXPECT_EQ(r.out.find(kReport), std::string::npos) << r.out;
}

// A name is taken whole: cutting it to 20 characters read or wrote another file.
TEST(StartUp, LongInputNameIsTakenWhole) {
    const std::string dir = make_dir("name");
    write_file(dir + "/WORK.LST", work_list());
    write_file(dir + "/ABCDEFGHIJKLMNOPQRSTUVWXY", unit_square().text());
    // A decoy named with the first 20 characters of the real name. A cut name would read this
    // text, which is no valid deck, and the run would not end with status 0.
    write_file(dir + "/ABCDEFGHIJKLMNOPQRST", "not the input\n");
    const ProgramRun r = run_in(dir, SEEPLINE_SOLVER, "ABCDEFGHIJKLMNOPQRSTUVWXY\nOUT.PRN\n");
    EXPECT_EQ(r.status, 0) << r.err;
}

TEST(StartUp, MissingInputFileIsAClearError) {
    const std::string dir = make_dir("missing");
    write_file(dir + "/WORK.LST", work_list());
    const ProgramRun r = run_in(dir, SEEPLINE_SOLVER, "NOPE.DAT\nOUT.PRN\n");
    // Status 2 marks bad input, and stderr must name the file that was asked for.
    EXPECT_EQ(r.status, 2);
    EXPECT_NE(r.err.find("NOPE.DAT"), std::string::npos) << r.err;
}

TEST(StartUp, IconSilencesUnitTwentyButNotTheListFile) {
    const std::string dir = make_dir("icon");
    Input in = unit_square();
    // ICON = 1 drops the storage report and the banner from the console, while OUT.PRN keeps both.
    in.ICON = 1;
    write_file(dir + "/WORK.LST", work_list());
    write_file(dir + "/IN.DAT", in.text());
    const ProgramRun r = run_in(dir, SEEPLINE_SOLVER, "IN.DAT\nOUT.PRN\n");
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out.find(kReport), std::string::npos);
    EXPECT_EQ(r.out.find("NORMAL TERMINATION"), std::string::npos);
    const std::string list = read_file(dir + "/OUT.PRN");
    EXPECT_NE(list.find(kReport), std::string::npos);
    EXPECT_NE(list.find("   <<<<<  OK! OK!  NORMAL TERMINATION  >>>>> "), std::string::npos);
}

} // namespace
} // namespace e2e
