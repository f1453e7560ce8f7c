// A study submitted to a real Slurm (a one-node cluster started for the test
// by tests/slurm/one_node_cluster.sh) gives the same results.csv as the same
// study run here, apart from the time column; a calibration whose batches of
// runs are job arrays gives the report of one run here.
#include "study/csv.hpp"
#include "tests/study/calibration_fixture.hpp"
#include "tests/study/study_fixture.hpp"

#include <gtest/gtest.h>

#include <unistd.h>

namespace studytest {
namespace {

// Script that the fixture calls as `<script> start <folder>` and `<script> stop <folder>`. The
// folder it starts holds slurm.conf and log/slurmctld.log and log/slurmd.log.
const std::string kCluster = std::string(SEEPLINE_SOURCE_DIR) + "/tests/slurm/one_node_cluster.sh";

// Reads the CSV at `path` and rebuilds it with the second-to-last field of each row removed, so
// runs that differ only in timing compare equal. Each remaining cell goes back through csv_field
// and is followed by "|". For example, a row with fields a, b, 0.7, ok becomes the cells a, b and
// ok.
std::string without_seconds(const std::string& path) {
    std::vector<std::string> lines;
    study::read_lines(path, lines);
    std::string out;
    for (const std::string& l : lines) {
        std::vector<std::string> f = study::split_csv_line(l);
        // Rows with fewer than three fields are kept whole, so a header or short row still takes
        // part in the comparison.
        if (f.size() >= 3) f.erase(f.end() - 2); // seconds, before the message
        for (const std::string& cell : f) out += study::csv_field(cell) + "|";
        out += "\n";
    }
    return out;
}

// Each test gets its own cluster. SetUp starts it in a fresh folder, the tests point the study
// tool at it through SLURM_CONF, and TearDown stops it and deletes the folder.
class Slurm : public ::testing::Test {
  protected:
    void SetUp() override {
        for (const char* p :
             {"/usr/sbin/slurmctld", "/usr/sbin/slurmd", "/usr/sbin/munged", "/usr/bin/sbatch"})
            if (access(p, X_OK) != 0)
                GTEST_SKIP() << p << " is missing (make deps installs slurm-wlm and munge)";
        if (geteuid() != 0) GTEST_SKIP() << "the one-node cluster runs as root";
        cluster_ = e2e::make_dir("slurm_cluster");
        const int rc = std::system(
            ("'" + kCluster + "' start '" + cluster_ + "' > '" + cluster_ + ".log' 2>&1").c_str());
        // This is set before the exit status is checked. A start that failed partway still reaches
        // the stop in TearDown, which runs even when the ASSERT below fails SetUp.
        started_ = true;
        ASSERT_EQ(rc, 0) << e2e::read_file(cluster_ + ".log")
                         << e2e::read_file(cluster_ + "/log/slurmctld.log")
                         << e2e::read_file(cluster_ + "/log/slurmd.log");
    }
    void TearDown() override {
        if (!started_) return;
        std::system(("'" + kCluster + "' stop '" + cluster_ + "' > /dev/null 2>&1").c_str());
        // Failures of the stop and of the removals are ignored so that TearDown never adds a
        // failure of its own.
        std::error_code ec;
        std::filesystem::remove_all(cluster_, ec);
        std::filesystem::remove(cluster_ + ".log", ec);
    }
    std::string cluster_;
    bool started_ = false;
};

TEST_F(Slurm, ASubmittedStudyGivesTheResultsOfALocalRun) {
    Scratch s("slurm");
    write_strip(s);
    std::string text = std::string(kStripModel) +
                       "[sampling]\nmethod = \"monte-carlo\"\nmembers = 5\nseed = 11\n"
                       "[parameters.k]\ndistribution = \"lognormal\"\nmean = 1.0\ncv = 0.5\n";
    if (solver_observes())
        text += "[outputs.q]\nkind = \"flux\"\nnodes = [1, 2]\nquantity = \"in\"\n";
    e2e::write_file(s.path("study.toml"), text);
    const e2e::ProgramRun local = study(s, "run study.toml --dir local --jobs 2");
    ASSERT_EQ(local.status, 0) << local.out << local.err;
    // The last argument sets SLURM_CONF to this cluster's configuration and wraps the run in
    // `timeout 300`. With --wait, the status seen here is the one after the jobs have ended.
    const e2e::ProgramRun slurm =
        e2e::run_args(s.dir + "/work", SEEPLINE_STUDY,
                      "submit study.toml --dir '" + s.path("slurm") +
                          "' --wait --max-running 2 --sbatch=--time=5",
                      "SLURM_CONF='" + cluster_ + "/slurm.conf' timeout 300");
    ASSERT_EQ(slurm.status, 0) << slurm.out << slurm.err;
    EXPECT_NE(slurm.out.find("Submitted batch job"), std::string::npos) << slurm.out;
    // members = 5 and --max-running 2 are expected to give array tasks 1 to 5 with at most 2
    // running at once, written as `1-5%2`.
    EXPECT_NE(e2e::read_file(s.path("slurm/study.sbatch")).find("#SBATCH --array=1-5%2"),
              std::string::npos);
    // Rows must match apart from the time column. members.csv must match byte for byte.
    EXPECT_EQ(without_seconds(s.path("slurm/results.csv")),
              without_seconds(s.path("local/results.csv")));
    EXPECT_EQ(e2e::read_file(s.path("slurm/members.csv")),
              e2e::read_file(s.path("local/members.csv")));
}

TEST_F(Slurm, ACalibrationWithJobArraysGivesTheReportOfALocalOne) {
    SKIP_WITHOUT_OBSERVATIONS();
    Scratch s("slurm_calibration");
    write_two_zones(s);
    std::string text = "[model]\ntemplate = \"TWO.tpl\"\nwork_list = \"WORK.LST\"\n"
                       "[parameters.k1]\nstart = 1.0\nmin = 0.01\nmax = 100.0\n"
                       "transform = \"log\"\n"
                       "[parameters.k2]\nstart = 1.0\nmin = 0.01\nmax = 100.0\n"
                       "transform = \"log\"\n"
                       "[outputs.q]\nkind = \"flux\"\nnodes = [1, 2]\nquantity = \"in\"\n"
                       "[outputs.h5]\nkind = \"head\"\nnode = 11\n"
                       "[calibration]\nrecords = \"records.csv\"\n";
    e2e::write_file(s.path("study.toml"), text);
    // Observed values come from strip_q(2.0, 0.5) and strip_head(2.0, 0.5, 5.0), with standard
    // deviations 0.01 and 0.05. The time column is left empty in both rows.
    e2e::write_file(s.path("records.csv"),
                    "time,output,value,sd\n,q," + study::csv_number(strip_q(2.0, 0.5)) +
                        ",0.01\n,h5," + study::csv_number(strip_head(2.0, 0.5, 5.0)) + ",0.05\n");
    const e2e::ProgramRun local = study(s, "calibrate study.toml --dir local --jobs 2");
    ASSERT_EQ(local.status, 0) << local.out << local.err;
    const e2e::ProgramRun slurm =
        e2e::run_args(s.dir + "/work", SEEPLINE_STUDY,
                      "calibrate study.toml --dir '" + s.path("slurm") +
                          "' --slurm --max-running 2 --sbatch=--time=5",
                      "SLURM_CONF='" + cluster_ + "/slurm.conf' timeout 600");
    ASSERT_EQ(slurm.status, 0) << slurm.out << slurm.err;
    EXPECT_NE(slurm.out.find("Submitted batch job"), std::string::npos) << slurm.out;
    // The batch for run 0002 is expected to be an array of two tasks with both allowed to run at
    // once.
    EXPECT_NE(e2e::read_file(s.path("slurm/runs/0002/study.sbatch")).find("#SBATCH --array=1-2%2"),
              std::string::npos);
    // The whole calibration report must be byte for byte the same as the local one.
    EXPECT_EQ(e2e::read_file(s.path("slurm/calibration.toml")),
              e2e::read_file(s.path("local/calibration.toml")));
}

} // namespace
} // namespace studytest
