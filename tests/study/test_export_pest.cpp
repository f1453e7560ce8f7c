// seepline_study export-pest: the files written for another estimation
// program agree with the study when read back, and the model command they
// name gives the closed form's values.
#include "tests/study/calibration_fixture.hpp"

#include <algorithm>
#include <gtest/gtest.h>

namespace studytest {
namespace {

std::vector<std::string> words(const std::string& line) {
    std::vector<std::string> out;
    std::istringstream in(line);
    for (std::string w; in >> w;) out.push_back(w);
    return out;
}

// The lines of a control file's section, up to the next "* " line.
std::vector<std::string> section(const std::vector<std::string>& pst, const std::string& name) {
    std::vector<std::string> out;
    std::string title = "* ";
    title += name;
    auto at = std::find(pst.begin(), pst.end(), title);
    if (at == pst.end()) return out;
    for (++at; at != pst.end() && !at->starts_with("* "); ++at) out.push_back(*at);
    return out;
}

// The written files read back agree with the study, and the model command,
// run on the template filled as the estimation program fills it, gives the
// closed form's values in the order of the observation lines.
TEST(ExportPest, TheControlTemplateAndInstructionFilesAgreeWithTheStudy) {
    SKIP_WITHOUT_OBSERVATIONS();
    Scratch s("pest");
    std::string text = study_text();
    text.replace(text.find("start = 5.0\nmin = 0.01\nmax = 100.0\ntransform = \"log\"\n"),
                 std::string("start = 5.0\nmin = 0.01\nmax = 100.0\ntransform = \"log\"\n").size(),
                 "value = 0.5\n");
    write_case(s, text, records(Noise{}));
    const e2e::ProgramRun r = study(s, "export-pest study.toml --dir pest");
    ASSERT_EQ(r.status, 0) << r.out << r.err;
    const std::vector<std::string> pst = lines_of(e2e::read_file(s.path("pest/TWO.pst")));
    ASSERT_GT(pst.size(), 4u);
    EXPECT_EQ(pst[0], "pcf");
    EXPECT_EQ(words(pst[3]), (std::vector<std::string>{"1", "6", "1", "0", "6"}));
    const std::vector<std::string> params = section(pst, "parameter data");
    ASSERT_EQ(params.size(), 1u);
    const std::vector<std::string> k1 = words(params[0]);
    ASSERT_GE(k1.size(), 7u);
    EXPECT_EQ(k1[0], "k1");
    EXPECT_EQ(k1[1], "log");
    EXPECT_DOUBLE_EQ(std::stod(k1[3]), 0.2);
    EXPECT_DOUBLE_EQ(std::stod(k1[4]), 0.01);
    EXPECT_DOUBLE_EQ(std::stod(k1[5]), 100.0);
    const std::vector<std::string> observations = section(pst, "observation data");
    ASSERT_EQ(observations.size(), 6u);
    const std::vector<std::string> ins = lines_of(e2e::read_file(s.path("pest/records.ins")));
    ASSERT_EQ(ins.size(), 7u);
    EXPECT_EQ(ins[0], "pif @");
    for (std::size_t i = 0; i < observations.size(); ++i)
        EXPECT_EQ(ins[i + 1], std::string("l1 !").append(words(observations[i])[0]).append("!"));

    std::string tpl = e2e::read_file(s.path("pest/TWO.tpl"));
    ASSERT_TRUE(tpl.starts_with("ptf ~\n"));
    EXPECT_EQ(tpl.find("~   k2   ~"), std::string::npos) << "the fixed parameter is written in";
    tpl.erase(0, 6);
    for (std::size_t at; (at = tpl.find("~   k1   ~")) != std::string::npos;)
        tpl.replace(at, 10, "        2.");
    e2e::write_file(s.path("pest/TWO.DAT"), tpl);
    const std::string script = s.path("pest/model.sh");
    ASSERT_EQ(std::system(std::string("'").append(script).append("' >/dev/null 2>&1").c_str()), 0);
    const std::vector<std::string> simulated =
        lines_of(e2e::read_file(s.path("pest/simulated.txt")));
    ASSERT_EQ(simulated.size(), 6u);
    const std::vector<double> truth = {strip_q(kK1, kK2),         strip_head(kK1, kK2, 2.0),
                                       strip_head(kK1, kK2, 4.0), strip_head(kK1, kK2, 5.0),
                                       strip_head(kK1, kK2, 6.0), strip_head(kK1, kK2, 8.0)};
    for (std::size_t i = 0; i < truth.size(); ++i)
        EXPECT_NEAR(std::stod(simulated[i]), truth[i], 1e-9) << i;
}

} // namespace
} // namespace studytest
