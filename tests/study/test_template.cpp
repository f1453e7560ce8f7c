// Template markers: their values written in their widths, and the rules a
// template must keep.
#include "study/template_file.hpp"
#include "tests/study/study_fixture.hpp"

#include "common/app/failure.hpp"

#include <gtest/gtest.h>

namespace study {
namespace {

TEST(Template, ValuesAreRightAlignedWithAsManyDigitsAsFit) {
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
        EXPECT_EQ(f.status, 2);
        std::string what = f.what();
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
    for (const Case& c : cases) {
        const std::string got = failure(c.text, c.params, c.values);
        if (std::string(c.text) == "TITLE\n~ k ~     \n") {
            EXPECT_EQ(got, "");
            continue;
        }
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
    EXPECT_EQ(fill_template(t, {"k"}, {2.5e-3}, {false}), "TITLE\n    0.0025    0.0025    5\n");
}

} // namespace
} // namespace study
