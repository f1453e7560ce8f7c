// Template markers: their values written in their widths, and the rules a
// template must keep.
#include "study/template_file.hpp"
#include "tests/study/study_fixture.hpp"

#include "common/app/failure.hpp"

#include <gtest/gtest.h>

namespace study {
namespace {

TEST(Template, ValuesAreRightAlignedWithAsManyDigitsAsFit) {
    // integer asks for a whole-number field. Examples from the cases: 1.0 in 10 columns gets a
    // trailing point, 0.6918213448 in 5 is rounded to "0.692", and 12345 in 5 keeps one digit as
    // "1E+04".
    struct Case {
        double v;
        int width;
        bool integer;
        const char* text; // nullptr: does not fit
    } cases[] = {
        {1.0, 10, false, "        1."},     {0.6918213448, 10, false, "0.69182134"},
        {0.6918213448, 5, false, "0.692"},  {123456789012.0, 10, false, "1.2346E+11"},
        {-2.5e-7, 10, false, "  -2.5E-07"}, {1.0 / 3.0, 10, false, "0.33333333"},
        {12345.0, 5, false, "1E+04"},       {123456.0, 5, false, "1E+05"},
        {-1e-300, 5, false, nullptr},       {7.0, 5, true, "    7"},
        {123456.0, 5, true, nullptr},
    };
    for (const Case& c : cases) {
        std::string out;
        // The return value says whether the value fit; out is printed on a failure to show what
        // was written.
        const bool fits = format_in_width(c.v, c.width, c.integer, out);
        if (!c.text) {
            EXPECT_FALSE(fits) << c.v << " in " << c.width << " gave '" << out << "'";
        } else {
            EXPECT_TRUE(fits) << c.v;
            EXPECT_EQ(out, c.text) << c.v << " in " << c.width;
        }
    }
}

std::string failure(const std::string& text, const std::vector<std::string>& params,
                    const std::vector<double>& values = {}) {
    studytest::Scratch s("template");
    const std::string path = s.path("M.tpl");
    e2e::write_file(path, text);
    try {
        const Template t = read_template(path);
        Study study;
        study.path = "study.toml";
        for (const std::string& name : params) {
            study.parameters.emplace_back();
            study.parameters.back().name = name;
            study.parameters.back().line = 7;
        }
        check_markers(t, study);
        if (!values.empty())
            fill_template(t, params, values, std::vector<bool>(params.size(), false));
    } catch (const app::Failure& f) {
        // Every refusal carries status 2, the status the refused studies in the run tests also end
        // with.
        EXPECT_EQ(f.status, 2);
        std::string what = f.what();
        // The scratch path is replaced each time it occurs. The search restarts from the
        // beginning, which ends because "M.tpl" is shorter than the path it replaces.
        for (std::size_t at = what.find(path); at != std::string::npos; at = what.find(path))
            what.replace(at, path.size(), "M.tpl");
        return what;
    }
    return "";
}

TEST(Template, BrokenTemplatesAreRefusedAtTheirMarker) {
    struct Case {
        const char* text;
        std::vector<std::string> params;
        std::vector<double> values;
        const char* message; // the start of the error
    } cases[] = {
        {"TITLE\n~   k    ~~   q    ~\n",
         {"k"},
         {},
         "M.tpl:2: columns 11-20: the marker ~q~ names no parameter"},
        {"TITLE\n~   k    ~\n",
         {"k", "q"},
         {},
         "study.toml:7: parameters.q: the parameter is used by no marker"},
        {"TITLE\n  ~  k   ~\n",
         {"k"},
         {},
         "M.tpl:2: columns 3-10: the marker ~k~ does not fill one field"},
        {"TITLE\n~ k ~     \n",
         {"k"},
         {},
         "M.tpl:2: columns 1-5: the marker ~k~"}, // fits: no error
        {"TITLE\n~     k        ~\n",
         {"k"},
         {},
         "M.tpl:2: columns 1-16: the marker ~k~ does not fill one field"},
        {"TITLE\n~   k     \n",
         {"k"},
         {},
         "M.tpl:2: columns 1-10: a marker opened with '~' is not closed"},
        {"TITLE\n~  k x   ~\n",
         {"k"},
         {},
         "M.tpl:2: columns 1-10: the marker '~  k x   ~' holds a blank"},
        {"TITLE\n~k~  \n",
         {"k"},
         {},
         "M.tpl:2: columns 1-3: the marker ~k~ does not fill one field"},
        {"TITLE\n~ k ~\n",
         {"k"},
         {-1.5e-300},
         "M.tpl:2: columns 1-5: the value -1.5e-300 of ~k~ does not fit in its width of 5 columns"},
    };
    // Each case is compared against the start of the message it produces.
    for (const Case& c : cases) {
        const std::string got = failure(c.text, c.params, c.values);
        // The one case that must be accepted is picked out by its text; its message only documents
        // the marker.
        if (std::string(c.text) == "TITLE\n~ k ~     \n") {
            EXPECT_EQ(got, "");
            continue;
        }
        // Only the start of the message is compared, so the wording after it may vary.
        EXPECT_EQ(got.substr(0, std::string(c.message).size()), c.message) << got;
    }
}

TEST(Template, FillingReplacesEveryMarkerOfAParameter) {
    studytest::Scratch s("fill");
    e2e::write_file(s.path("M.tpl"), "TITLE ~k~ stays\n~   k    ~~   k    ~    5\n");
    // The title's ~k~ is 3 wide: refused. A title holds no markers.
    EXPECT_THROW(read_template(s.path("M.tpl")), app::Failure);
    e2e::write_file(s.path("M.tpl"), "TITLE\n~   k    ~~   k    ~    5\n");
    const Template t = read_template(s.path("M.tpl"));
    // Both markers of k get 2.5e-3, written right-aligned in their 10 columns as "    0.0025". The
    // "    5" outside the markers is kept as it stands.
    EXPECT_EQ(fill_template(t, {"k"}, {2.5e-3}, {false}), "TITLE\n    0.0025    0.0025    5\n");
}

// A value its marker holds but its field cannot (a conductivity of 1E+300, a
// fraction in a whole-number field) is blamed on the template's line and the
// parameter, not on an output or on the temporary copy the solver read.
TEST(Template, AValueTheSolverRefusesIsBlamedOnItsMarker) {
    studytest::Scratch s("blame");
    studytest::write_strip(s);
    std::string strip = e2e::read_file(s.path("STRIP.tpl"));
    // k_line is the 1-based line number of the k marker, found by counting the newlines before it.
    int k_line = 1;
    for (std::size_t at = 0; at < strip.find("~   k    ~"); ++at) k_line += strip[at] == '\n';
    std::size_t line3 = strip.find('\n', strip.find('\n') + 1) + 1;
    ASSERT_EQ(strip.substr(line3, 5), "    0"); // a whole-number field of the third line
    // The five columns of "    0" become the marker ~n~, which is also five wide, so STRIP2.tpl
    // puts a parameter in a whole-number field.
    e2e::write_file(s.path("STRIP2.tpl"), strip.replace(line3, 5, "~ n ~"));
    const std::string k = "[model]\ntemplate = \"STRIP.tpl\"\nwork_list = \"WORK.LST\"\n"
                          "[sampling]\nmethod = \"grid\"\n[parameters.k]\nvalues = [1e300]\n";
    const std::string refused = "~k~ of member 1 is written 1E+300, which seepage_solver refuses: ";
    struct Case {
        std::string name, study, message;
    };
    // Each case gives a value that its marker can hold but the solver refuses: 1e300 for k (once
    // with an output declared), and 1.5 in the whole-number field.
    const std::vector<Case> cases = {
        {"K-X of 1E+300", k, "STRIP.tpl:" + std::to_string(k_line) + ": columns 1-10: " + refused},
        {"K-X of 1E+300 with an output", k + "[outputs.h]\nkind = \"head\"\nnode = 1\n",
         "STRIP.tpl:" + std::to_string(k_line) + ": columns 1-10: " + refused},
        {"1.5 in a whole-number field",
         "[model]\ntemplate = \"STRIP2.tpl\"\nwork_list = \"WORK.LST\"\n[sampling]\n"
         "method = \"grid\"\n[parameters.k]\nvalues = [1.0]\n[parameters.n]\nvalues = [1.5]\n",
         "STRIP2.tpl:3: columns 1-5: ~n~ of member 1 is written 1.5, which seepage_solver "
         "refuses: "},
    };
    for (const Case& c : cases) {
        e2e::write_file(s.path("study.toml"), c.study);
        const e2e::ProgramRun r = studytest::study(s, "run study.toml --jobs 1");
        EXPECT_EQ(r.status, 2) << c.name << "\n" << r.out << r.err;
        EXPECT_NE(r.err.find(c.message), std::string::npos) << c.name << ": " << r.err;
        // The error names neither an outputs entry nor a seepline_study. file, only the template
        // line and the parameter.
        EXPECT_EQ(r.err.find("outputs."), std::string::npos) << c.name << ": " << r.err;
        EXPECT_EQ(r.err.find("seepline_study."), std::string::npos) << c.name << ": " << r.err;
        // A refused study leaves no study.study folder behind.
        EXPECT_FALSE(std::filesystem::exists(s.path("study.study"))) << c.name;
    }
}

} // namespace
} // namespace study
