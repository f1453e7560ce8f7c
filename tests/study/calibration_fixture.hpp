#pragma once
// What the calibration tests share: a confined strip 10 m long and 1 m high
// in two zones (x < 5 of conductivity k1, x > 5 of k2, template markers
// ~k1~ and ~k2~) between heads 10 and 0. Its heads and discharge have a
// closed form (the finite elements are exact for this one-dimensional flow):
// q = 10 / (5/k1 + 5/k2), and the head at x is 10 - q x / k1 in the first
// zone and q (10 - x) / k2 in the second.
#include "study/csv.hpp"
#include "tests/study/study_fixture.hpp"

#include <cmath>
#include <cstdint>
#include <random>
#include <sstream>
#include <string>

namespace studytest {

inline double strip_q(double k1, double k2) {
    return 10.0 / (5.0 / k1 + 5.0 / k2);
}
inline double strip_head(double k1, double k2, double x) {
    const double q = strip_q(k1, k2);
    return x <= 5.0 ? 10.0 - q * x / k1 : q * (10.0 - x) / k2;
}

// The strip's input data file with the two markers; `transient`: from heads
// of 0 inside, in ten steps of 0.5 days (specific storage 0.1 per metre).
inline std::string two_zone_input(bool transient = false) {
    e2e::Grid g;
    g.nx = 11;
    g.ny = 2;
    for (int i = 0; i < g.nx; ++i) g.x.push_back(i);
    g.y = {0.0, 1.0};
    e2e::Input in = e2e::grid_model(g);
    in.NUMMAT = 2;
    // Element e spans x = e - 1 to e; elements 6-10 (x > 5) are of material 2.
    std::string& elements = in.elements;
    for (std::size_t at = 0, e = 1; at < elements.size(); at = elements.find('\n', at) + 1, ++e)
        if (e > 5) elements.replace(at + 50, 5, "    2");
    const std::string rest = e2e::material(1, 1, 0.3, transient ? 0.1 : 0.0).substr(10);
    if (transient) {
        in.KSTAGE = -1;
        in.DT = in.DTMAX = 0.5;
        in.TMAX = 5.0;
        in.TPRINT = {5.0};
        in.NT = 1;
    }
    in.materials = "~   k1   ~" + rest + "~   k2   ~" + rest;
    in.nodes = e2e::ends_held(g, 10.0, 0.0);
    return in.text();
}

// The node at (x, 0) of the strip.
inline int strip_node(int x) {
    return 2 * x + 1;
}

// TWO.tpl and WORK.LST in the scratch's work folder.
inline void write_two_zones(const Scratch& s, bool transient = false) {
    e2e::write_file(s.path("TWO.tpl"), two_zone_input(transient));
    e2e::write_file(s.path("WORK.LST"), e2e::work_list());
}

// A normal draw by Box-Muller from a fixed generator: the same noise on
// every machine.
inline double normal_draw(std::mt19937_64& g) {
    const double u1 = (static_cast<double>(g() >> 11) + 0.5) * 0x1p-53;
    const double u2 = (static_cast<double>(g() >> 11) + 0.5) * 0x1p-53;
    return std::sqrt(-2.0 * std::log(u1)) * std::cos(2.0 * M_PI * u2);
}

// The calibration tests' study: k1 and k2 fitted as logarithms from starts
// ten times away, the discharge and five heads as outputs.
inline constexpr double kK1 = 2.0, kK2 = 0.5; // the true conductivities

inline const char* kParameters = "[parameters.k1]\nstart = 0.2\nmin = 0.01\nmax = 100.0\n"
                                 "transform = \"log\"\n"
                                 "[parameters.k2]\nstart = 5.0\nmin = 0.01\nmax = 100.0\n"
                                 "transform = \"log\"\n";

inline std::string outputs() {
    std::string text = "[outputs.q]\nkind = \"flux\"\nnodes = [1, 2]\nquantity = \"in\"\n";
    for (int x : {2, 4, 5, 6, 8})
        text += "[outputs.h" + std::to_string(x) +
                "]\nkind = \"head\"\nnode = " + std::to_string(strip_node(x)) + "\n";
    return text;
}

inline std::string study_text(const std::string& extra = "") {
    return std::string("[model]\ntemplate = \"TWO.tpl\"\nwork_list = \"WORK.LST\"\n") +
           kParameters + outputs() + "[calibration]\nrecords = \"records.csv\"\n" + extra;
}

inline std::vector<std::string> lines_of(const std::string& text) {
    std::vector<std::string> out;
    std::istringstream in(text);
    for (std::string l; std::getline(in, l);) out.push_back(l);
    return out;
}

struct Noise {
    double q_sd = 0.0, head_sd = 0.0;
    std::uint64_t seed = 1;
};

// The closed form's values, with noise of the given standard deviations
// (the records' sd is that deviation, or 1% where there is none).
inline std::string records(const Noise& n, bool heads = true) {
    std::mt19937_64 g(n.seed);
    auto sd = [](double s, double v) { return s > 0.0 ? s : 0.01 * std::abs(v); };
    std::string out = "time,output,value,sd\n";
    const double q = strip_q(kK1, kK2);
    out += ",q," + study::csv_number(q + n.q_sd * normal_draw(g)) + "," +
           study::csv_number(sd(n.q_sd, q)) + "\n";
    if (!heads) return out;
    for (int x : {2, 4, 5, 6, 8}) {
        const double h = strip_head(kK1, kK2, x);
        out += ",h" + std::to_string(x) + "," + study::csv_number(h + n.head_sd * normal_draw(g)) +
               "," + study::csv_number(sd(n.head_sd, h)) + "\n";
    }
    return out;
}

inline void write_case(const Scratch& s, const std::string& study, const std::string& recs) {
    write_two_zones(s);
    e2e::write_file(s.path("study.toml"), study);
    e2e::write_file(s.path("records.csv"), recs);
}

} // namespace studytest
