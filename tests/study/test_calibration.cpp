// seepline_study calibrate on the two-zone strip, whose heads and discharge
// have a closed form: conductivities recovered from records made by that
// form, intervals that hold the true values under noise, parameters seen only
// through their outflow reported inseparable, an interrupted fit continued,
// a transient run, a builder model, a model that fails, and every mistake in
// the input refused with its place.
#include "study/csv.hpp"
#include "tests/study/calibration_fixture.hpp"

#include <algorithm>
#include <filesystem>
#include <gtest/gtest.h>
#include <sstream>
#include <toml++/toml.h>

namespace studytest {
namespace {

namespace fs = std::filesystem;

// One parameter's row of the calibration report: its estimate, its standard error and the two ends
// of its 95 % interval.
struct Estimate {
    double value = 0.0, se = 0.0, low = 0.0, high = 0.0;
};

// Reads parameters.NAME from the parsed report. A missing key gives NaN rather than zero, so an
// absent parameter fails EXPECT_NEAR instead of passing by accident.
Estimate estimate(const toml::table& report, const std::string& name) {
    Estimate e;
    const toml::node_view<const toml::node> p = report["parameters"][name];
    e.value = p["estimate"].value_or(NAN);
    e.se = p["standard_error"].value_or(NAN);
    e.low = p["ci95"][0].value_or(NAN);
    e.high = p["ci95"][1].value_or(NAN);
    return e;
}

// Collects the names listed under "inseparable". If the key is absent or is not an array, the list
// is empty; an element that is not a string is read as an empty string.
std::vector<std::string> inseparable(const toml::table& report) {
    std::vector<std::string> names;
    if (const toml::array* a = report["inseparable"].as_array())
        for (const toml::node& n : *a) names.push_back(n.value_or(std::string()));
    return names;
}

// With either derivative; the first step takes k2 to its lower bound, where
// central differences must fall back to one side.
TEST(Calibration, RecoversTheConductivitiesFromStartsTenTimesAway) {
    SKIP_WITHOUT_OBSERVATIONS();
    // The whole case is built and run once per derivative, each pass in its own Scratch, so the
    // two methods are checked on identical records.
    for (const char* derivative : {"forward", "central"}) {
        Scratch s("cal_exact");
        // The derivative choice goes in as an extra line of the study text, and the records come
        // from Noise{} with its defaults.
        write_case(s, study_text("derivative = \"" + std::string(derivative) + "\"\n"),
                   records(Noise{}));
        const e2e::ProgramRun r = study(s, "calibrate study.toml --dir fit --jobs 2");
        ASSERT_EQ(r.status, 0) << derivative << r.out << r.err;
        EXPECT_EQ(r.err, "") << derivative;
        const toml::table report = toml::parse_file(s.path("fit/calibration.toml"));
        // The tolerance is relative: 0.1 % of each true conductivity.
        EXPECT_NEAR(estimate(report, "k1").value, kK1, 1e-3 * kK1) << derivative << r.out;
        EXPECT_NEAR(estimate(report, "k2").value, kK2, 1e-3 * kK2) << derivative << r.out;
        EXPECT_TRUE(inseparable(report).empty());
        // With no objective in the report, value_or(1.0) makes this fail instead of passing.
        EXPECT_LT(report["objective"].value_or(1.0), 1e-6);
        // All five tables of a finished fit must be written beside calibration.toml.
        for (const char* table :
             {"parameters.csv", "correlation.csv", "residuals.csv", "groups.csv", "iterations.csv"})
            EXPECT_TRUE(fs::exists(s.path(std::string("fit/") + table))) << table;
    }
}

TEST(Calibration, NoisyRecordsGiveIntervalsHoldingTheTrueValues) {
    SKIP_WITHOUT_OBSERVATIONS();
    Scratch s("cal_noise");
    write_case(s, study_text(), records(Noise{0.01, 0.05, 7}));
    const e2e::ProgramRun r = study(s, "calibrate study.toml --dir fit --jobs 2");
    ASSERT_EQ(r.status, 0) << r.out << r.err;
    const toml::table report = toml::parse_file(s.path("fit/calibration.toml"));
    // Each fitted parameter is paired with the true value its records were made from.
    for (const auto& [name, truth] : {std::pair{"k1", kK1}, std::pair{"k2", kK2}}) {
        const Estimate e = estimate(report, name);
        EXPECT_GT(e.se, 0.0) << name;
        EXPECT_LT(e.low, truth) << name << r.out;
        EXPECT_GT(e.high, truth) << name << r.out;
        // Requiring the interval to be narrower than the value itself stops a very wide interval
        // from passing the two checks above trivially.
        EXPECT_LT(e.high - e.low, truth) << name << ": an interval wider than the value";
    }
}

TEST(Calibration, ConductivitiesInSeriesSeenOnlyThroughTheirOutflowAreInseparable) {
    SKIP_WITHOUT_OBSERVATIONS();
    Scratch s("cal_series");
    std::string recs = records(Noise{}, false);
    // Starting past the first newline skips the header, so only the data rows are appended.
    recs += recs.substr(recs.find('\n') + 1); // the outflow measured twice
    write_case(s, study_text(), recs);
    const e2e::ProgramRun r = study(s, "calibrate study.toml --dir fit --jobs 2");
    // The exit status is not checked here; the test only requires that a report is still written
    // and names both parameters.
    ASSERT_TRUE(fs::exists(s.path("fit/calibration.toml"))) << r.out << r.err;
    const toml::table report = toml::parse_file(s.path("fit/calibration.toml"));
    EXPECT_EQ(inseparable(report), (std::vector<std::string>{"k1", "k2"})) << r.out << r.err;
    // An inseparable parameter gets no standard error, and estimate() reads it as NaN.
    EXPECT_TRUE(std::isnan(estimate(report, "k1").se));
    EXPECT_NE(r.err.find("cannot separate"), std::string::npos) << r.err;
}

// An interrupted fit (its last batches of runs lost) continues to the same
// report; a changed model is refused in that folder.
TEST(Calibration, AnInterruptedFitContinuesToTheSameEstimates) {
    SKIP_WITHOUT_OBSERVATIONS();
    Scratch s("cal_resume");
    write_case(s, study_text(), records(Noise{0.01, 0.05, 3}));
    const e2e::ProgramRun first = study(s, "calibrate study.toml --dir fit --jobs 2");
    ASSERT_EQ(first.status, 0) << first.out << first.err;
    const std::string report = e2e::read_file(s.path("fit/calibration.toml"));
    // Batch folders are counted, and every one named after "0003" is removed. The names are
    // compared as strings, which orders four-digit zero-padded names like numbers: "0004" and
    // above go, while 0001 to 0003 stay. The check is per name because directory_iterator gives no
    // order.
    int batches = 0;
    for (const fs::directory_entry& e : fs::directory_iterator(s.path("fit/runs"))) {
        ++batches;
        if (e.path().filename().string() > "0003") fs::remove_all(e.path());
    }
    // At least four batches must have existed, so that something was really removed.
    ASSERT_GT(batches, 3);
    fs::remove(s.path("fit/calibration.toml"));
    const e2e::ProgramRun again = study(s, "calibrate study.toml --dir fit --jobs 2");
    ASSERT_EQ(again.status, 0) << again.out << again.err;
    EXPECT_NE(again.out.find("continuing"), std::string::npos) << again.out;
    EXPECT_EQ(e2e::read_file(s.path("fit/calibration.toml")), report);

    // A single added newline is enough for the template to count as a changed model in that
    // folder.
    e2e::write_file(s.path("TWO.tpl"), e2e::read_file(s.path("TWO.tpl")) + "\n");
    const e2e::ProgramRun changed = study(s, "calibrate study.toml --dir fit --jobs 2");
    EXPECT_EQ(changed.status, 2);
    EXPECT_NE(changed.err.find("another study"), std::string::npos) << changed.err;
}

// A transient run: records between its steps are matched linearly in time.
// They are made by the model itself at the true values, through the files
// export-pest writes (the template filled as an estimation program fills
// it, the model command's values at the records' times).
TEST(Calibration, RecordsBetweenTheStepsOfATransientRunAreFitted) {
    SKIP_WITHOUT_OBSERVATIONS();
    Scratch s("cal_transient");
    // Three times by four outputs gives 12 records. Each has a placeholder value of 0 and an sd of
    // 0.01, to be replaced by the model's own values below.
    std::string recs = "time,output,value,sd\n";
    for (const char* time : {"1.25", "2.75", "4"})
        for (const char* output : {"q", "h2", "h5", "h8"})
            recs += std::string(time) + "," + output + ",0,0.01\n";
    write_case(s, study_text(), recs);
    write_two_zones(s, true);
    ASSERT_EQ(study(s, "export-pest study.toml --dir pest").status, 0);
    // The first six characters, "ptf ~\n", are the template's header line, which the filled data
    // file must not contain.
    std::string tpl = e2e::read_file(s.path("pest/TWO.tpl")).substr(6);
    // The ten-character marker is replaced by a ten-character value, so the fixed-width layout of
    // the file is kept.
    tpl.replace(tpl.find("~   k1   ~"), 10, "        2.");
    tpl.replace(tpl.find("~   k2   ~"), 10, "       0.5");
    e2e::write_file(s.path("pest/TWO.DAT"), tpl);
    const std::string script = s.path("pest/model.sh");
    // The script path is quoted for the shell, and its output is discarded; only exit status 0 is
    // required.
    ASSERT_EQ(std::system(std::string("'").append(script).append("' >/dev/null 2>&1").c_str()), 0);
    const std::vector<std::string> made = lines_of(e2e::read_file(s.path("pest/simulated.txt")));
    ASSERT_EQ(made.size(), 12u);
    // rows[0] is the header. made[i] belongs to rows[i + 1], because the model command writes its
    // values in the order of the records.
    std::vector<std::string> rows = lines_of(recs);
    std::string truth = rows[0] + "\n";
    for (std::size_t i = 0; i < made.size(); ++i) {
        std::string row = rows[i + 1];
        // For example, "2.75,h5,0,0.01" becomes "2.75,h5,<made value>,0.01". The first ",0," is
        // always the placeholder, since no time or output name here contains it.
        row.replace(row.find(",0,"), 3, "," + made[i] + ",");
        truth += row + "\n";
    }
    e2e::write_file(s.path("records.csv"), truth);
    const e2e::ProgramRun r = study(s, "calibrate study.toml --dir fit --jobs 2");
    ASSERT_EQ(r.status, 0) << r.out << r.err;
    const toml::table report = toml::parse_file(s.path("fit/calibration.toml"));
    EXPECT_NEAR(estimate(report, "k1").value, kK1, 1e-3 * kK1) << r.out;
    EXPECT_NEAR(estimate(report, "k2").value, kK2, 1e-3 * kK2) << r.out;
}

// A builder model (the recharge example): the conductivity of its soil, a
// key of the model, recovered from the ditch's outflow and the water table
// in the transient run, made by the model itself at ks = 1 m/day.
TEST(Calibration, ABuilderModelsKeyIsRecoveredFromItsOwnRecords) {
    SKIP_WITHOUT_OBSERVATIONS();
    Scratch s("cal_builder");
    const std::string model = "[model]\nbuilder = \"" + std::string(SEEPLINE_SOURCE_DIR) +
                              "/examples/recharge/recharge.toml\"\n";
    const std::string outputs = "[outputs.q_ditch]\nkind = \"flux\"\ngroup = \"ditch\"\n"
                                "quantity = \"out\"\n"
                                "[outputs.wt_25]\nkind = \"water-table\"\nx = 25.0\n";
    // A one-member grid at ks = 1.0 gives the true run, whose observations are used to make the
    // records.
    e2e::write_file(s.path("truth.toml"), model +
                                              "[sampling]\nmethod = \"grid\"\n"
                                              "[parameters.ks]\nkey = \"soils.loam.ks\"\n"
                                              "values = [1.0]\n" +
                                              outputs);
    ASSERT_EQ(study(s, "run truth.toml --dir truth").status, 0);
    // The fit starts a factor of five below the truth, in log space within [0.01, 10].
    e2e::write_file(s.path("study.toml"),
                    model +
                        "[parameters.ks]\nkey = \"soils.loam.ks\"\nstart = 0.2\nmin = 0.01\n"
                        "max = 10.0\ntransform = \"log\"\n" +
                        outputs + "[calibration]\nrecords = \"records.csv\"\n");
    // Three times by two outputs gives six records. The placeholder file must exist first, because
    // the study names records.csv.
    std::vector<std::string> rows;
    for (const char* time : {"30", "90", "180"})
        for (const char* output : {"q_ditch", "wt_25"})
            rows.push_back(std::string(time) + "," + output);
    std::string recs = "time,output,value,sd\n";
    for (const std::string& r : rows) recs += r + ",0,0.01\n";
    e2e::write_file(s.path("records.csv"), recs);
    const e2e::ProgramRun made =
        study(s, "simulated study.toml --observations "
                 "truth/members/0001/recharge.observations.csv -o made.txt");
    ASSERT_EQ(made.status, 0) << made.err;
    const std::vector<std::string> values = lines_of(e2e::read_file(s.path("made.txt")));
    ASSERT_EQ(values.size(), rows.size());
    recs = "time,output,value,sd\n";
    for (std::size_t i = 0; i < rows.size(); ++i) recs += rows[i] + "," + values[i] + ",0.01\n";
    e2e::write_file(s.path("records.csv"), recs);
    const e2e::ProgramRun r = study(s, "calibrate study.toml --dir fit --jobs 2");
    ASSERT_EQ(r.status, 0) << r.out << r.err;
    const toml::table report = toml::parse_file(s.path("fit/calibration.toml"));
    // The tolerance is absolute, which here is 0.1 % of the true ks of 1.
    EXPECT_NEAR(estimate(report, "ks").value, 1.0, 1e-3) << r.out;
}

// A model that fails at the start values (here every run stopped by a time
// limit too short for it) is run a second time, then reported, not fitted.
TEST(Calibration, AModelThatFailsAtTheStartIsRetriedOnceThenReported) {
    SKIP_WITHOUT_OBSERVATIONS();
    Scratch s("cal_fails");
    std::string text = study_text();
    // Replacing zero characters inserts the limit just before the first "work_list".
    text.replace(text.find("work_list"), 0, "time_limit = 0.000001\n");
    write_case(s, text, records(Noise{}));
    const e2e::ProgramRun r = study(s, "calibrate study.toml --dir fit --jobs 2");
    EXPECT_EQ(r.status, 3) << r.out << r.err;
    EXPECT_NE(r.err.find("the model failed at the start values"), std::string::npos) << r.err;
    EXPECT_NE(r.err.find("time limit"), std::string::npos) << r.err;
    // The marker inside the first batch folder shows that the start run was tried a second time.
    EXPECT_TRUE(fs::exists(s.path("fit/runs/0001/retried")));
    // A model that fails at the start values leaves no report behind.
    EXPECT_FALSE(fs::exists(s.path("fit/calibration.toml")));
}

struct BadCase {
    const char* what;
    std::string study, records;
    const char* message; // expected in the error output
    // Set for mistakes found only after the model has run, such as a record time beyond the run;
    // only those cases may leave a fit folder.
    bool runs_first = false;
};

TEST(Calibration, MistakesAreRefusedWithTheirPlace) {
    SKIP_WITHOUT_OBSERVATIONS();
    const std::string good = records(Noise{});
    // Returns the study text with the first match of from replaced. If from is missing, find gives
    // npos and replace throws std::out_of_range.
    auto with = [&](const std::string& from, const std::string& to) {
        std::string t = study_text();
        t.replace(t.find(from), from.size(), to);
        return t;
    };
    const std::vector<BadCase> cases = {
        {"a record after the run", study_text(), good + "1000,q,0.8,0.01\n",
         "records.csv:8: the time 1000 lies outside the run's times", true},
        {"an unknown output", study_text(), "time,output,value,sd\n,hx,1,0.1\n",
         "records.csv:2: column 2 (output): 'hx' is no [outputs.NAME]"},
        {"a zero sd", study_text(), "time,output,value,sd\n,q,1,0\n",
         "records.csv:2: column 4 (sd): a standard deviation must be above zero"},
        {"no sd or weight", study_text(), "time,output,value\n,q,1\n",
         "records.csv:1: give exactly one of the columns 'sd' and 'weight'"},
        {"a value that is no number", study_text(), "time,output,value,weight\n,q,abc,1\n",
         "records.csv:2: column 3 (value): 'abc' is not a number"},
        {"a start outside its bounds", with("start = 0.2", "start = 200.0"), good,
         "study.toml:5: parameters.k1.start: the start lies outside [min, max]"},
        {"a logarithm of zero", with("min = 0.01", "min = 0.0"), good,
         "parameters.k1.min: a log-transformed parameter needs min above zero"},
        {"fixed and fitted", with("start = 5.0", "value = 1.0\nstart = 5.0"), good,
         "parameters.k2.value: a fixed parameter takes 'value' only"},
        {"an unknown key", study_text("iterations = 5\n"), good,
         "calibration.iterations: unknown key"},
        {"a reduced output", with("quantity = \"in\"", "quantity = \"in\"\nstep = \"max\""), good,
         "outputs.q: a calibration reads each output at its records' times"},
        {"a sampling as well", study_text("[sampling]\nmethod = \"grid\"\n"), good,
         "sampling: a calibration samples nothing"},
        {"a derivative that is no choice", study_text("derivative = \"backward\"\n"), good,
         "calibration.derivative: 'backward' is not one of forward, central"},
    };
    for (const BadCase& c : cases) {
        Scratch s("cal_bad");
        write_case(s, c.study, c.records);
        // A single job is enough, since every case is refused before or at its first runs.
        const e2e::ProgramRun r = study(s, "calibrate study.toml --dir fit --jobs 1");
        EXPECT_EQ(r.status, 2) << c.what << "\n" << r.out << r.err;
        EXPECT_NE(r.err.find(c.message), std::string::npos) << c.what << "\n" << r.err;
        // Mistakes in the input are refused before the fit folder is made.
        if (!c.runs_first) {
            EXPECT_FALSE(fs::exists(s.path("fit"))) << c.what;
        }
    }
}

} // namespace
} // namespace studytest
