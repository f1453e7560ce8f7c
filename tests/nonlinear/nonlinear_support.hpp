#pragma once
// Helpers shared by the nonlinear end-to-end tests: a solved run with its
// files, small meshes, a soil with steep characteristic tables, and readers
// for values that only the listing shows.
#include "tests/support/solved_run.hpp"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

namespace e2e::nl {

inline Solved solve(const Input& in, const std::string& tag) {
    return solve_with(SEEPLINE_SOLVER, in, tag);
}

inline Grid grid(int nx, double L, int ny, double H, double x0 = 0.0) {
    return uniform_grid(nx, L, ny, H, x0);
}

// A sandy soil: saturated at 0.40, residual 0.05; the conductivity falls
// steeply with the suction, so a dry surface cannot feed evaporation.
// Tables: (moisture content, Kr), then (moisture content, suction).
inline std::string soil_tables() {
    return pairs({0.05, 1e-6, 0.10, 1e-4, 0.20, 1e-3, 0.30, 0.02, 0.38, 0.3, 0.40, 1.0}) +
           pairs({0.05, 10.0, 0.10, 1.0, 0.20, 0.5, 0.30, 0.2, 0.38, 0.05, 0.40, 0.0});
}

// An unconfined model on grid g with the soil above (material 1).
inline Input unconfined(const Grid& g) {
    Input in = grid_model(g);
    in.IFLOW = 2;
    in.ICONF = 0;
    in.ITABLE = 0;
    in.NTKR = {6};
    in.NTPH = {6};
    in.materials = material(1, 1, 0.4, 0, 0.05) + soil_tables();
    return in;
}

// A soil column 2 high and 1 wide over a water table held at its base, at
// rest (pressure head -y), with its two top corners as surface nodes.
struct Column {
    Grid g = grid(2, 1.0, 11, 2.0);
    int top(int i) const { return g.node(i, g.ny - 1); }
    Input input(double QIMAX, double PIMAX, const std::vector<double>& rates = {}) const {
        Input in = unconfined(g);
        // A soil whose conductivity falls gently, so that a surface leaving
        // ponding settles instead of flipping between the two controls.
        in.materials = material(1, 1, 0.4, 0.001, 0.05) + pairs({0.05, 0.01, 0.2, 0.2, 0.4, 1.0}) +
                       pairs({0.05, 5.0, 0.2, 2.0, 0.4, 0.0});
        in.NTKR = {3};
        in.NTPH = {3};
        in.title = "SURFACE COLUMN";
        in.KSTAGE = -1;
        in.ITMAX = 30;
        in.TOL = 1e-4;
        in.NINF = 2;
        in.NTINF = static_cast<int>(rates.size() / 2);
        in.boundary_groups = F(QIMAX, 10) + F(PIMAX, 10) + "\n" + I(top(0), 10) + I(top(1), 10) +
                             "\n" + (rates.empty() ? "" : pairs(rates));
        in.nodes = grid_nodes(g, [&](int, int j) -> NodeValues {
            return {j == 0 ? 1 : j == g.ny - 1 ? -4 : 0, -g.y[j]};
        });
        return in;
    }
};

// Every number that follows `label` on a line of `text`.
inline std::vector<double> values_after(const std::string& text, const std::string& label) {
    std::vector<double> v;
    for (std::size_t at = text.find(label); at != std::string::npos; at = text.find(label, at + 1))
        v.push_back(std::strtod(text.c_str() + at + label.size(), nullptr));
    return v;
}

// Number of lines of `text` that start with `prefix`.
inline int lines_starting(const std::string& text, const std::string& prefix) {
    int n = 0;
    std::size_t at = 0;
    while (at < text.size()) {
        const std::size_t end = text.find('\n', at);
        const std::size_t stop = end == std::string::npos ? text.size() : end;
        if (text.compare(at, prefix.size(), prefix) == 0 && stop - at >= prefix.size()) ++n;
        at = stop + 1;
    }
    return n;
}

// The lines of `text`, without their line ends.
inline std::vector<std::string> lines_of(const std::string& text) {
    std::vector<std::string> out;
    std::size_t at = 0;
    while (at < text.size()) {
        const std::size_t end = text.find('\n', at);
        const std::size_t stop = end == std::string::npos ? text.size() : end;
        out.push_back(text.substr(at, stop - at));
        at = stop + 1;
    }
    return out;
}

// A seepage-face node is either open (code 2, held at head 0, water
// leaving) or closed (code -2, no flow, unsaturated); returns whether it is
// open.
inline bool face_is_open(const results::Step& st, int n) {
    if (st.KODE[n] == 2) {
        EXPECT_EQ(st.P[n], 0.0) << "node " << n << " time " << st.TIME;
        EXPECT_LT(st.Q[n], 0.0);
        return true;
    }
    EXPECT_EQ(st.KODE[n], -2) << "node " << n << " time " << st.TIME;
    EXPECT_EQ(st.Q[n], 0.0);
    EXPECT_LT(st.P[n], 0.0);
    return false;
}

} // namespace e2e::nl
