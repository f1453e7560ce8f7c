// A builder model's member copy is the user's own text with only the sampled
// values (and the mesh's name, which the copy's folder changes) replaced:
// comments, key order, spacing and untouched numbers stay as they were.
#include "common/app/failure.hpp"
#include "study/builder_model.hpp"
#include "study/model_text.hpp"
#include "tests/study/study_fixture.hpp"

#include <gtest/gtest.h>

namespace study {
namespace {

// Comments everywhere, a sub-table before its parent, a key with an accent
// before its value, an inline table, a dotted key, numbers in several forms.
const std::string kModel = R"(# A silt levee on a clay blanket
"hauteur_crête" = 6.0   # m, on the same line as the accent
mesh = 'levee.geo'

[soils.silt]            # the levee body
n = 1.56
ks = 1.0e-2             # m/d, from the permeameter
theta_r = 0.065

[soils]
clay = { n = 1.09, ks = 4.4e-4 }    # the blanket
nodes = 8_010

[time]
growth.factor = 1.2     # dotted
steps = 40
tmax = 1.2E+1
)";

Parameter parameter(const std::string& name, const std::string& key, bool integer = false) {
    Parameter p;
    p.name = name;
    p.key = key;
    p.integer = integer;
    p.line = 7;
    return p;
}

// Writes kModel as the builder model. Only the study file's path is set, and it serves in
// messages.
Study study_of(const studytest::Scratch& scratch, std::vector<Parameter> parameters) {
    e2e::write_file(scratch.path("levee.toml"), kModel);
    Study s;
    s.path = scratch.path("study.toml");
    s.model.builder_path = scratch.path("levee.toml");
    s.parameters = std::move(parameters);
    return s;
}

// Each sampled value replaces only its own number. The integer steps takes 59.6 as 60, and the
// accented quoted key keeps its spacing before the comment. Untouched numbers such as 8_010 and
// 1.2E+1 keep their form.
TEST(MemberCopy, OnlyTheSampledValuesChange) {
    studytest::Scratch scratch("copy");
    const Study s = study_of(
        scratch, {parameter("ks", "soils.silt.ks"), parameter("clay", "soils.clay.ks"),
                  parameter("growth", "time.growth.factor"), parameter("steps", "time.steps", true),
                  parameter("crest", "hauteur_crête")});
    check_builder_keys(s);
    const std::string copy = builder_copy(s, {0.0043908753700000001, 1e-4, 2.0, 59.6, 7.25});
    std::string want = kModel;
    // find replaces the first match, so each pattern carries enough context to be unique.
    // ASSERT_NE returns only from the lambda, and the final comparison then fails.
    const auto replace = [&want](const std::string& from, const std::string& to) {
        const std::size_t at = want.find(from);
        ASSERT_NE(at, std::string::npos) << from;
        want.replace(at, from.size(), to);
    };
    replace("= 6.0   #", "= 7.25   #");
    // The mesh is rewritten as a TOML string of its path in the scratch folder, though it is not
    // sampled.
    replace("'levee.geo'", toml_string(scratch.path("levee.geo")));
    replace("ks = 1.0e-2 ", "ks = 0.00439087537 ");
    replace("ks = 4.4e-4 }", "ks = 1e-04 }");
    replace("factor = 1.2 ", "factor = 2.0 ");
    replace("steps = 40", "steps = 60");
    EXPECT_EQ(copy, want);
}

// A byte-order mark is not a column to toml++, and Windows line ends stay.
TEST(MemberCopy, AByteOrderMarkAndWindowsLineEndsStay) {
    // The three leading bytes and the CR LF line ends come back unchanged around the new values.
    studytest::Scratch scratch("bom");
    Study s;
    s.path = scratch.path("study.toml");
    s.model.builder_path = scratch.path("m.toml");
    s.parameters = {parameter("k", "k"), parameter("h", "b.h")};
    e2e::write_file(s.model.builder_path, "\xEF\xBB\xBFk = 1.0 # first\r\nb.h = 2\r\n");
    check_builder_keys(s);
    EXPECT_EQ(builder_copy(s, {0.25, 3.5}), "\xEF\xBB\xBFk = 0.25 # first\r\nb.h = 3.5\r\n");
}

// Each text must read back as a float equal to the double. 2.0 keeps its .0 so TOML does not take
// it as an integer, and 0.1 + 0.2 needs 17 digits.
TEST(MemberCopy, NumbersAreWrittenShortAndReadBackExactly) {
    const struct {
        double v;
        const char* text;
    } cases[] = {
        {0.0043908753700000001, "0.00439087537"},
        {2.0, "2.0"},
        {-3.0, "-3.0"},
        {1e-5, "1e-05"},
        {1e22, "1e+22"},
        {0.1 + 0.2, "0.30000000000000004"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(toml_float(c.v), c.text);
        const toml::table t = toml::parse("x = " + toml_float(c.v));
        EXPECT_TRUE(t.get("x")->is_floating_point()) << c.text;
        EXPECT_EQ(t["x"].value<double>(), c.v) << c.text;
    }
    EXPECT_EQ(toml_string("a\"b\\c\td"), "\"a\\\"b\\\\c\\u0009d\"");
}

TEST(MemberCopy, KeysTheModelCannotTakeAreRefusedWithTheirParameter) {
    const struct {
        const char* key;
        const char* says;
    } cases[] = {
        {"soils.sand.ks", "'soils.sand.ks' is not a number of the model " /* levee.toml */},
        {"soils.sand.ks", "the model has no such key"},
        {"soils.silt", "'soils.silt' is not a number of the model"},
        {"mesh", "'mesh' is not a number of the model"},
        {"time.growth.factor.x", "the model has no such key"},
        {"soils.silt.ks", "'soils.silt.ks' is already the key of parameter ks"},
    };
    for (const auto& c : cases) {
        studytest::Scratch scratch("refused");
        const Study s =
            study_of(scratch, {parameter("ks", "soils.silt.ks"), parameter("p", c.key)});
        try {
            check_builder_keys(s);
            ADD_FAILURE() << c.key << " was taken";
        } catch (const app::Failure& f) {
            EXPECT_EQ(f.status, app::kBadInput);
            const std::string what = f.what();
            // rfind from position 0 can match only at the start of the message.
            EXPECT_EQ(what.rfind(s.path + ":7: parameters.p.key: ", 0), 0u) << what;
            EXPECT_NE(what.find(c.says), std::string::npos) << what;
        }
    }
}

} // namespace
} // namespace study
