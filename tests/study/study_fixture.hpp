#pragma once
// What the study tests share: a scratch folder removed at the end, running
// seepline_study there, and a small model (a strip between two heads, whose
// discharge equals its conductivity) as a template with the marker ~k~.
#include "study/csv.hpp"
#include "tests/support/command_run.hpp"
#include "tests/support/input_builder.hpp"

#include <cmath>
#include <filesystem>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace studytest {

struct Scratch {
    std::string dir;
    explicit Scratch(const std::string& tag) : dir(e2e::make_dir("study_" + tag)) {
        std::filesystem::create_directories(dir + "/work");
    }
    ~Scratch() {
        std::error_code ec;
        std::filesystem::remove_all(dir, ec);
    }
    Scratch(const Scratch&) = delete;
    Scratch& operator=(const Scratch&) = delete;
    std::string path(const std::string& name) const { return dir + "/work/" + name; }
};

// The rows of a CSV file the study wrote, each split into its fields.
using Rows = std::vector<std::vector<std::string>>;
inline Rows csv_rows(const std::string& path) {
    std::vector<std::string> lines;
    study::read_lines(path, lines);
    Rows rows;
    for (const std::string& l : lines) rows.push_back(study::split_csv_line(l));
    return rows;
}

// A field's number; NaN when it holds none.
inline double number(const std::string& text) {
    double v = std::nan("");
    study::parse_number(text, v);
    return v;
}

// seepline_study ARGS, run in the scratch's work folder.
inline e2e::ProgramRun study(const Scratch& s, const std::string& args) {
    return e2e::run_args(s.dir + "/work", SEEPLINE_STUDY, args);
}

// Until the solver reads observation files, a study cannot read quantities
// back; the tests that need them are skipped with this reason.
inline bool solver_observes() {
    static const bool observes = [] {
        Scratch s("help");
        const e2e::ProgramRun r = e2e::run_args(s.dir + "/work", SEEPLINE_SOLVER, "--help");
        return r.out.find("--observe") != std::string::npos;
    }();
    return observes;
}
#define SKIP_WITHOUT_OBSERVATIONS()                                                                \
    if (!studytest::solver_observes())                                                             \
    GTEST_SKIP() << "seepage_solver does not take --observe yet: no observations to read"

// A confined strip 10 m long and 1 m high, heads 10 and 0 at its ends: the
// discharge through it is K (nodes 1 and 2 are the upstream face).
inline std::string strip_input(const std::string& kx_field) {
    e2e::Grid g;
    g.nx = 11;
    g.ny = 2;
    for (int i = 0; i < g.nx; ++i) g.x.push_back(i);
    g.y = {0.0, 1.0};
    e2e::Input in = e2e::grid_model(g);
    in.materials = kx_field + e2e::material(1, 1, 0.3, 0).substr(10);
    in.nodes = e2e::ends_held(g, 10.0, 0.0);
    return in.text();
}

// STRIP.tpl (K-X is ~k~; K-Z stays 1, which a horizontal flow does not feel)
// and its WORK.LST in the scratch's work folder.
inline void write_strip(const Scratch& s) {
    e2e::write_file(s.path("STRIP.tpl"), strip_input("~   k    ~"));
    e2e::write_file(s.path("WORK.LST"), e2e::work_list());
}

inline const char* kStripModel = "[model]\ntemplate = \"STRIP.tpl\"\nwork_list = \"WORK.LST\"\n";

} // namespace studytest

namespace studytest {

// DAM.tpl: the earth dam of the examples with its conductivity (K-X and K-Z
// of its one material) as the marker ~k~, and its WORK.LST.
inline void write_dam(const Scratch& s) {
    std::string dam =
        e2e::read_file(std::string(SEEPLINE_SOURCE_DIR) + "/examples/earth_dam/DAM.DAT");
    const std::string material = "\n        1.        1.      0.35";
    const std::size_t at = dam.find(material);
    if (at != std::string::npos) dam.replace(at + 1, 20, "~   k    ~~   k    ~");
    e2e::write_file(s.path("DAM.tpl"), dam);
    e2e::write_file(s.path("WORK.LST"), e2e::work_list());
}

} // namespace studytest
