#pragma once
// What the calibration tests share: a confined strip 10 m long and 1 m high
// in two zones (x < 5 of conductivity k1, x > 5 of k2, template markers
// ~k1~ and ~k2~) between heads 10 and 0. Its heads and discharge have a
// closed form (the finite elements are exact for this one-dimensional flow):
// q = 10 / (5/k1 + 5/k2), and the head at x is 10 - q x / k1 in the first
// zone and q (10 - x) / k2 in the second.
#include "tests/study/study_fixture.hpp"

#include <cmath>
#include <cstdint>
#include <random>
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
    e2e::Input in;
    in.NUMNP = g.nodes();
    in.NUMEL = g.elements();
    in.NUMMAT = 2;
    // Element e spans x = e - 1 to e; elements 6-10 (x > 5) are of material 2.
    std::string elements = e2e::element_records(g);
    for (std::size_t at = 0, e = 1; at < elements.size(); at = elements.find('\n', at) + 1, ++e)
        if (e > 5) elements.replace(at + 50, 5, "    2");
    in.elements = elements;
    const std::string rest = e2e::material(1, 1, 0.3, transient ? 0.1 : 0.0).substr(10);
    if (transient) {
        in.KSTAGE = -1;
        in.DT = in.DTMAX = 0.5;
        in.TMAX = 5.0;
        in.TPRINT = {5.0};
        in.NT = 1;
    }
    in.materials = "~   k1   ~" + rest + "~   k2   ~" + rest;
    for (int i = 0; i < g.nx; ++i)
        for (int j = 0; j < g.ny; ++j) {
            const bool end = i == 0 || i == g.nx - 1;
            in.nodes += e2e::node(g.node(i, j), end ? 1 : 0, g.x[i], g.y[j], i == 0 ? 10.0 : 0.0);
        }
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

} // namespace studytest
