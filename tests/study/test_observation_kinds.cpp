// Every kind of observation the solver writes can be a study's output, with
// its main column as the default quantity: the kinds that came after the
// study was first written (a flow across a section, a gradient along a line)
// are read back like the older ones. The strip's discharge is its
// conductivity and its head falls by 1 m per metre whatever the conductivity.
#include "tests/study/study_fixture.hpp"

#include <gtest/gtest.h>

namespace studytest {
namespace {

TEST(ObservationKinds, ASectionFluxAndAGradientLineAreStudyOutputs) {
    SKIP_WITHOUT_OBSERVATIONS();
    Scratch s("new_kinds");
    write_strip(s);
    e2e::write_file(s.path("study.toml"),
                    std::string(kStripModel) +
                        "[sampling]\nmethod = \"grid\"\n[parameters.k]\nvalues = [1.0, 2.5]\n"
                        "[outputs.cut]\nkind = \"section-flux\"\nline = [[5.5, 0.0], [5.5, 1.0]]\n"
                        "[outputs.cut_out]\nkind = \"section-flux\"\n"
                        "line = [[5.5, 0.0], [5.5, 1.0]]\nquantity = \"out\"\n"
                        "[outputs.heave]\nkind = \"gradient-line\"\nfrom = [2.0, 0.5]\n"
                        "to = [8.0, 0.5]\ncritical = 2.0\n"
                        "[outputs.slope]\nkind = \"gradient-line\"\nfrom = [2.0, 0.5]\n"
                        "to = [8.0, 0.5]\nquantity = \"mean\"\n");
    const e2e::ProgramRun r = study(s, "run study.toml");
    ASSERT_EQ(r.status, 0) << r.out << r.err;
    const Rows results = csv_rows(s.path("study.study/results.csv"));
    ASSERT_EQ(results.size(), 3u);
    EXPECT_EQ(results[0], (std::vector<std::string>{"member", "k", "cut", "cut_out", "heave",
                                                    "slope", "status", "seconds", "message"}));
    for (std::size_t i = 1; i < results.size(); ++i) {
        const double k = number(results[i][1]);
        EXPECT_NEAR(number(results[i][2]), k, 1e-6 * k) << "member " << i;
        EXPECT_NEAR(number(results[i][3]), 0.0, 1e-9) << "member " << i;
        EXPECT_NEAR(number(results[i][4]), 2.0, 1e-6) << "member " << i;
        EXPECT_NEAR(number(results[i][5]), 1.0, 1e-6) << "member " << i;
    }
}

TEST(ObservationKinds, AQuantityAKindDoesNotWriteIsRefusedWithTheKindsColumns) {
    Scratch s("new_kinds_bad");
    write_strip(s);
    e2e::write_file(s.path("study.toml"),
                    std::string(kStripModel) +
                        "[sampling]\nmethod = \"grid\"\n[parameters.k]\nvalues = [1.0]\n"
                        "[outputs.heave]\nkind = \"gradient-line\"\nfrom = [2.0, 0.5]\n"
                        "to = [8.0, 0.5]\nquantity = \"max\"\n");
    const e2e::ProgramRun r = study(s, "run study.toml --jobs 1");
    EXPECT_EQ(r.status, 2) << r.out << r.err;
    EXPECT_NE(r.err.find("outputs.heave.quantity: 'max' is not one of safety, mean"),
              std::string::npos)
        << r.err;
}

} // namespace
} // namespace studytest
