// Infiltration into a dry column, test 1 of Celia, Bouloutas and Zarba
// (Water Resources Research 26(7), 1990): Haverkamp's sand, 40 cm deep, at a
// pressure head of -61.5 cm, its surface held at -20.7 cm from time 0; the
// profile after 360 s. Units are centimetres and seconds. The reference is
// the solver itself on a grid four times finer with a step of 1 s; the
// wetting front of the 1 cm grid with 10 s steps must lie within 1 cm of it,
// and the conservative form must keep the balance at every step length.
#include "tests/validation/balance_support.hpp"

#include <cmath>

namespace e2e::balance {
namespace {

constexpr double kDepth = 40.0, kInitial = -61.5, kSurface = -20.7, kEnd = 360.0;

// Haverkamp's sand: moisture content and relative conductivity at head h < 0.
double haverkamp_theta(double h) {
    const double alpha = 1.611e6, beta = 3.96, ts = 0.287, tr = 0.075;
    return alpha * (ts - tr) / (alpha + std::pow(std::abs(h), beta)) + tr;
}
double haverkamp_kr(double h) {
    const double A = 1.175e6, gamma = 4.74;
    return A / (A + std::pow(std::abs(h), gamma));
}

// The suctions of the tables: every centimetre over the range the run
// passes through, coarser outside it.
std::vector<double> suctions() {
    std::vector<double> s = {150, 100, 80};
    for (int k = 70; k >= 15; --k) s.push_back(k);
    for (double k : {10.0, 5.0, 0.0}) s.push_back(k);
    return s;
}

Grid grid_of(int cells) {
    return uniform_grid(2, 1.0, cells + 1, kDepth);
}

Input celia_column(int cells, double dt) {
    const Grid g = grid_of(cells);
    Input in = grid_model(g);
    in.title = "CELIA ET AL. 1990 TEST 1";
    in.IFLOW = 2;
    in.ICONF = 0;
    in.ITABLE = 0;
    in.ITMAX = 50;
    in.KSTAGE = -1;
    std::vector<double> kr, ph;
    for (double s : suctions()) {
        const double theta = s == 0 ? 0.287 : haverkamp_theta(-s);
        kr.insert(kr.end(), {theta, s == 0 ? 1.0 : haverkamp_kr(-s)});
        ph.insert(ph.end(), {theta, s});
    }
    in.NTKR = {static_cast<int>(kr.size() / 2)};
    in.NTPH = in.NTKR;
    in.materials = material(0.00944, 0.00944, 0.287, 0.0, 0.075) + pairs(kr) + pairs(ph);
    in.DT = dt;
    in.DTMAX = dt;
    in.DMUL = 1;
    in.TMAX = kEnd;
    in.TOL = 1e-3;
    in.NT = 1;
    in.TPRINT = {kEnd};
    in.nodes = grid_nodes(g, [&](int, int j) -> NodeValues {
        const bool top = j == g.ny - 1, bottom = j == 0;
        return {top || bottom ? 1 : 0, top ? kSurface : kInitial};
    });
    return in;
}

// Depth below the surface where the pressure head, walking down, first
// falls below the mean of the surface and initial heads.
double front_depth(const Solved& s, int cells) {
    const Grid g = grid_of(cells);
    const results::Step& st = s.steps.back();
    EXPECT_EQ(st.TIME, kEnd);
    const double mid = (kSurface + kInitial) / 2;
    for (int j = g.ny - 1; j > 0; --j) {
        const double hj = st.P[g.node(0, j)], hb = st.P[g.node(0, j - 1)];
        if (hj >= mid && hb < mid) {
            const double y = g.y[j] + (hj - mid) / (hj - hb) * (g.y[j - 1] - g.y[j]);
            return kDepth - y;
        }
    }
    ADD_FAILURE() << "no wetting front";
    return -1;
}

TEST(CeliaInfiltration, WettingFrontOfTheConservativeFormWithinACentimetre) {
    const Solved reference = solve_form(celia_column(160, 1.0), 1, "celia_reference");
    ASSERT_EQ(reference.run.status, 0) << reference.run.err;
    const double front = front_depth(reference, 160);
    validation::report("Celia test 1: reference front depth (cm), 0.25 cm, 1 s", 0, front);
    for (double dt : {10.0, 30.0, 120.0}) {
        const std::string step = std::to_string(static_cast<int>(dt)) + " s";
        double fronts[2];
        double errors[2];
        for (int form : {0, 1}) {
            const Solved s = solve_form(celia_column(40, dt), form, "celia");
            ASSERT_EQ(s.run.status, 0) << s.run.err;
            EXPECT_NE(s.status().find("NOMARL"), std::string::npos) << form << " " << step;
            fronts[form] = front_depth(s, 40);
            const BalanceTable t = read_balance(s.file("OUT.balance.csv"));
            errors[form] = t["cum_relative_error_percent"].back();
        }
        validation::report("Celia test 1, 1 cm, " + step + ": front - reference (cm), capacity", 0,
                           fronts[0] - front);
        validation::report("Celia test 1, 1 cm, " + step + ": front - reference (cm), conservative",
                           0, fronts[1] - front);
        validation::report("Celia test 1, 1 cm, " + step + ": balance error %, capacity", 0,
                           errors[0]);
        validation::report("Celia test 1, 1 cm, " + step + ": balance error %, conservative", 0,
                           errors[1]);
        // Both forms conserve the water of this run closely enough that their
        // fronts lie together; what separates them from the reference at longer
        // steps is the time discretisation (measured: 0.4 cm behind at 10 s,
        // 1.7 cm at 30 s, 6.3 cm at 120 s, alike for both forms), so the front
        // is held to 1 cm at the 10 s step of the test.
        if (dt == 10.0) {
            EXPECT_NEAR(fronts[1], front, 1.0) << step;
        }
        EXPECT_NEAR(fronts[1], fronts[0], 0.2) << step;
        EXPECT_LT(std::abs(errors[1]), 0.1) << step;
    }
}

} // namespace
} // namespace e2e::balance
