#pragma once
// A small model shared by the converter tests: a quadrilateral, a triangle,
// an inactive triangle and an inactive triangle whose node 7 no active
// element touches.
//
//   4-------5-------6
//   |       |\  3  /|\     element 3 (2,6,5) material 0
//   |   1   | \   / | \    element 4 (3,7,6) material -1
//   |       |  \ /2 |  \   element 2 (2,3,6) material 2
//   1-------2---+---3---7
#include "common/results/results_file.hpp"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace fixture {

inline results::Header small_model() {
    results::Header h;
    h.title = "SMALL MODEL FOR THE CONVERTER";
    h.title.resize(80, ' ');
    h.NUMNP = 7;
    h.X = {0.0, 0.0, 1.0, 2.0, 0.0, 1.0, 2.0, 3.0};
    h.Y = {0.0, 0.0, 0.0, 0.0, 1.0, 1.0, 1.0, 0.0};
    h.NUMEL = 4;
    h.KX = {{0, 0, 0, 0, 0}, {1, 2, 5, 4, 1}, {2, 3, 6, 6, 2}, {2, 6, 5, 5, 0}, {3, 7, 6, 6, -1}};
    h.SINA.assign(5, 0.0);
    h.COSA.assign(5, 1.0);
    return h;
}

// Step k of the fixture file: values that differ per node, element and step.
inline results::Step small_step(int ISTEP, double TIME, int k) {
    results::Step s;
    s.ISTEP = ISTEP;
    s.TIME = TIME;
    s.KODE = {0, 1, 0, -2, 1, 0, 2, 0};
    s.P = {0.0};
    s.Q = {0.0};
    for (int i = 1; i <= 7; ++i) {
        s.P.push_back(1.5 - 0.25 * i + 0.125 * k);
        s.Q.push_back(i % 3 == 0 ? -0.0625 * i : 0.0);
    }
    s.VX = {0.0, 1.0e-3 * (k + 1), -2.0e-3, 4.0e-3, 8.0e-3};
    s.VY = {0.0, -5.0e-4, 1.5e-3 * (k + 1), 0.0, -1.0e-3};
    return s;
}

// Steps 0 (steady), 1 and 2 (transient).
inline void write_small_file(const std::string& path) {
    results::Writer w = results::create(path);
    results::write_header(w, small_model());
    const int steps[] = {0, 1, 2};
    const double times[] = {0.0, 0.5, 1.25};
    for (int k = 0; k < 3; ++k) {
        const results::Step s = small_step(steps[k], times[k], k);
        results::write_step(w, s.ISTEP, s.TIME, s.KODE, s.P, s.Q, s.VX, s.VY);
    }
}

inline std::string slurp(const std::filesystem::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::ostringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

inline void spit(const std::filesystem::path& p, const std::string& text) {
    std::ofstream out(p, std::ios::binary);
    out << text;
}

// A fresh empty directory under the system's temporary directory.
inline std::filesystem::path fresh_dir(const std::string& name) {
    auto dir = std::filesystem::temp_directory_path() / ("seepline_converter_" + name);
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    return dir;
}

struct RunResult {
    int status = -1;
    std::string console;
    std::string errors;
};

// Runs result_converter in `dir` with `answers` on standard input.
inline RunResult run_converter(const std::filesystem::path& dir, const std::string& answers) {
    spit(dir / "answers.txt", answers);
    const std::string cmd = "cd '" + dir.string() +
                            "' && '" SEEPLINE_CONVERTER
                            "' < answers.txt > console.txt 2> errors.txt";
    const int rc = std::system(cmd.c_str());
    RunResult r;
    r.status = WIFEXITED(rc) ? WEXITSTATUS(rc) : -1;
    r.console = slurp(dir / "console.txt");
    r.errors = slurp(dir / "errors.txt");
    return r;
}

// Runs result_converter in `dir` with command-line `args` (shell words) and
// nothing on standard input.
inline RunResult run_converter_args(const std::filesystem::path& dir, const std::string& args) {
    const std::string cmd = "cd '" + dir.string() + "' && '" SEEPLINE_CONVERTER "' " + args +
                            " < /dev/null > console.txt 2> errors.txt";
    const int rc = std::system(cmd.c_str());
    RunResult r;
    r.status = WIFEXITED(rc) ? WEXITSTATUS(rc) : -1;
    r.console = slurp(dir / "console.txt");
    r.errors = slurp(dir / "errors.txt");
    return r;
}

} // namespace fixture
