#include "linalg_helpers.hpp"
#include "solver/linalg/band_store.hpp"
#include "solver/linalg/compressed_rows.hpp"
#include "solver/linalg/direct_solver.hpp"
#include "solver/linalg/pcg_solver.hpp"
#include "solver/linalg/solver_lines.hpp"

#include <gtest/gtest.h>

#include <cmath>

using seep::EquationStore;

// The diagonally preconditioned solve as the analysis runs it: the solver
// reports, the caller writes its lines and stops at the limit. Returns the
// iteration count.
static long long pcg_with_lines(EquationStore& s, const std::vector<int>& KODE,
                                std::vector<double>& P, double tol, long long limit,
                                rec::OutChannel& u20, rec::OutChannel& u8, seep::PcgWork& work) {
    const seep::SolveOutcome o = seep::solve_pcg(
        s,
        {KODE, P, tol, limit,
         [&u20](long long it, double epsx) { seep::write_solver_progress(it, epsx, u20); }},
        work);
    seep::report_solve(o, u20, u8);
    return o.iterations;
}

namespace {

using Channels = linalg_test::CapturedChannels;
using linalg_test::kSquare;

void assemble(EquationStore& s, const seep::Mesh& m) {
    seep::zero_system(s);
    for (int e = 1; e <= m.NUMEL; ++e) {
        const auto& k = m.KX[e];
        seep::add_element(s, {k[0], k[1], k[2], k[3]}, kSquare, 4);
    }
}

// One free node: 2 x = 4.
EquationStore single_node() {
    EquationStore s;
    s.NSOLV = 1;
    s.NUMNP = 1;
    s.NWK = 1;
    s.IS = {0, 1, 2};
    s.ISP = {0, 1};
    s.AMAT = {0.0, 2.0};
    s.RHS = {0.0, 4.0};
    s.CAP = {0.0, 0.0};
    return s;
}

} // namespace

TEST(PcgSolver, AgreesWithTheBandSolveOnAGrid) {
    auto m = linalg_test::strip_mesh(7, 30);
    const int N = m.NUMNP;
    std::vector<int> KODE(N + 1, 0);
    std::vector<double> Pb(N + 1, 0.0), Q(N + 1, 0.0);
    for (int r = 1; r <= 7; ++r) {
        KODE[r] = 1; // first column held
        Pb[r] = 2.0 + 0.1 * r;
    }
    Q[N - 3] = 0.75; // an inflow at the far end
    Q[100] = -0.25;

    EquationStore band;
    seep::setup_band(band, N, m.MBAND);
    assemble(band, m);
    band.RHS = Q;

    EquationStore rows;
    seep::AddressDatabase db((linalg_test::scratch_dir("pcgband") / "fort.55").string());
    auto con = rec::sink_out(6);
    seep::count_rows(rows, m, 0, db, con);
    seep::fill_columns(rows, m, 0, db, con);
    assemble(rows, m);
    rows.RHS = Q;

    std::vector<double> Pc = Pb;
    seep::solve_band(band, KODE, Pb);
    Channels ch("pcgband");
    seep::PcgWork work;
    const long long it = pcg_with_lines(rows, KODE, Pc, 1e-13, 5LL * N, ch.u20, ch.u8, work);
    EXPECT_GT(it, 1);
    for (int i = 1; i <= N; ++i) EXPECT_NEAR(Pc[i], Pb[i], 1e-9) << "node " << i;
    for (int r = 1; r <= 7; ++r) EXPECT_EQ(Pc[r], 2.0 + 0.1 * r);
    EXPECT_EQ(ch.text20(), ch.text8());
}

TEST(PcgSolver, AllPrescribedSucceedsAtTheFirstIteration) {
    auto m = linalg_test::strip_mesh(3, 3);
    EquationStore s;
    seep::AddressDatabase db((linalg_test::scratch_dir("allfixed") / "fort.55").string());
    auto con = rec::sink_out(6);
    seep::count_rows(s, m, 0, db, con);
    seep::fill_columns(s, m, 0, db, con);
    assemble(s, m);
    std::vector<int> KODE(10, 1);
    std::vector<double> P{0, 1, 2, 3, 4, 5, 6, 7, 8, 9};
    const auto before = P;
    Channels ch("allfixed");
    seep::PcgWork work;
    EXPECT_EQ(pcg_with_lines(s, KODE, P, 1e-8, 45, ch.u20, ch.u8, work), 1);
    EXPECT_EQ(P, before);
    const std::string line =
        " *** SUCCESS TO CONVERGENCE IN SOLVER -- IT =    1    EPSX=  0.0000000D+00\n";
    EXPECT_EQ(ch.text20(), line);
    EXPECT_EQ(ch.text8(), line);
}

struct StartCase {
    double start;
    const char* epsx; // the correction is 4 - start; relative unless the start is zero
};

class PcgStart : public ::testing::TestWithParam<StartCase> {};

TEST_P(PcgStart, ZeroStartCountsTheCorrectionAbsolutely) {
    EquationStore s = single_node();
    std::vector<int> KODE{0, 0};
    std::vector<double> P{0.0, GetParam().start};
    Channels ch("start");
    seep::PcgWork work;
    EXPECT_EQ(pcg_with_lines(s, KODE, P, 10.0, 5, ch.u20, ch.u8, work), 1);
    EXPECT_EQ(P[1], 2.0);
    EXPECT_EQ(s.RHS[1], 2.0 * (2.0 - GetParam().start) / 2.0 * 2.0); // q = A p kept in RHS
    EXPECT_EQ(ch.text8(),
              std::string(" *** SUCCESS TO CONVERGENCE IN SOLVER -- IT =    1    EPSX=") +
                  GetParam().epsx + "\n");
}

// start 0: delta 2 absolute; start 4: delta -2 against 4; start 1e-29: its square
// is below the threshold, so absolute again.
INSTANTIATE_TEST_SUITE_P(Starts, PcgStart,
                         ::testing::Values(StartCase{0.0, "  0.2000000D+01"},
                                           StartCase{4.0, "  0.5000000D+00"},
                                           StartCase{1e-29, "  0.2000000D+01"}));

TEST(PcgSolver, IterationLimitStopsWith999AndNothingInTheList) {
    EquationStore s = single_node();
    std::vector<int> KODE{0, 0};
    std::vector<double> P{0.0, 0.0};
    Channels ch("limit");
    seep::PcgWork work;
    try {
        pcg_with_lines(s, KODE, P, 0.1, 1, ch.u20, ch.u8, work);
        FAIL() << "no stop";
    } catch (const rec::StopCode& stop) {
        EXPECT_EQ(stop.code, 999);
    }
    EXPECT_EQ(ch.text20(), " *** FAILURE TO CONVERGENCE IN SOLVER -- ITMAX =    1\n");
    EXPECT_EQ(ch.text8(), "");
}

namespace {

// A chain of N nodes, tied to zero beyond node 1 and loaded at node N; CG
// needs about N iterations on it.
EquationStore chain_store(int N) {
    EquationStore s;
    s.NSOLV = 1;
    s.NUMNP = N;
    s.IS.assign(N + 2, 0);
    s.ISP.assign(1, 0);
    s.AMAT.assign(1, 0.0);
    s.IS[1] = 1;
    for (int i = 1; i <= N; ++i) {
        s.ISP.push_back(i);
        s.AMAT.push_back(i == N ? 1.0 : 2.0);
        for (int j : {i - 1, i + 1})
            if (j >= 1 && j <= N) {
                s.ISP.push_back(j);
                s.AMAT.push_back(-1.0);
            }
        s.IS[i + 1] = static_cast<int>(s.ISP.size());
    }
    s.NWK = static_cast<long long>(s.ISP.size()) - 1;
    s.RHS.assign(N + 1, 0.0);
    s.RHS[N] = 1.0;
    s.CAP.assign(N + 1, 0.0);
    return s;
}

} // namespace

TEST(PcgSolver, ProgressEveryHundredIterations) {
    // A chain held at one end never meets a negative tolerance.
    const int N = 300;
    EquationStore s = chain_store(N);
    std::vector<int> KODE(N + 1, 0);
    std::vector<double> P(N + 1, 1.0);
    Channels ch("progress");
    seep::PcgWork work;
    EXPECT_THROW(pcg_with_lines(s, KODE, P, -1.0, 250, ch.u20, ch.u8, work), rec::StopCode);
    const std::string text = ch.text20();
    const auto lines = [&] {
        std::vector<std::string> v;
        std::size_t at = 0;
        while (at < text.size()) {
            const auto nl = text.find('\n', at);
            v.push_back(text.substr(at, nl - at));
            at = nl + 1;
        }
        return v;
    }();
    ASSERT_EQ(lines.size(), 3u);
    const auto head = [](long long it) {
        std::string h = rec::format_free({it});
        h.pop_back();
        return h + "    EPSX = ";
    };
    EXPECT_EQ(lines[0].rfind(head(100), 0), 0u) << lines[0];
    EXPECT_EQ(lines[1].rfind(head(200), 0), 0u) << lines[1];
    EXPECT_EQ(lines[2], " *** FAILURE TO CONVERGENCE IN SOLVER -- ITMAX =  250");
}

// The progress line is written before the tests, so a solve that converges on
// its hundredth iteration writes both lines, in that order, on the console.
TEST(PcgSolver, ConvergenceOnTheHundredthIterationWritesProgressThenSuccess) {
    const int N = 300;
    std::vector<int> KODE(N + 1, 0);
    // One above the solution P(i) = i everywhere: from this start EPSX of
    // iteration 100 is smaller than that of every earlier iteration.
    std::vector<double> start(N + 1, 0.0);
    for (int i = 1; i <= N; ++i) start[i] = i + 1.0;
    // The EPSX of iteration 100, as the progress line of a run stopped there shows it.
    double epsx100 = 0.0;
    {
        EquationStore s = chain_store(N);
        std::vector<double> P = start;
        Channels ch("hundred_probe");
        seep::PcgWork work;
        EXPECT_THROW(pcg_with_lines(s, KODE, P, -1.0, 100, ch.u20, ch.u8, work), rec::StopCode);
        const std::string text = ch.text20();
        const auto at = text.find("EPSX = ");
        ASSERT_NE(at, std::string::npos) << text;
        epsx100 = std::stod(text.substr(at + 7));
    }
    EquationStore s = chain_store(N);
    std::vector<double> P = start;
    Channels ch("hundred");
    seep::PcgWork work;
    // a hair above, in case the free form rounds; iteration 99 is well above
    const double tol = epsx100 * (1.0 + 1e-9);
    ASSERT_EQ(pcg_with_lines(s, KODE, P, tol, 5LL * N, ch.u20, ch.u8, work), 100);
    std::string progress = rec::format_free({100LL, "    EPSX = ", epsx100});
    const rec::Layout success = rec::parse_layout(
        "\" *** SUCCESS TO CONVERGENCE IN SOLVER -- IT =\",I5,\"    EPSX=\",D15.7");
    const auto dir = linalg_test::scratch_dir("hundred_expected");
    {
        rec::OutChannel out = rec::open_out(8, (dir / "u8").string());
        rec::write(out, success, {100LL, epsx100});
    }
    const std::string line = linalg_test::slurp(dir / "u8");
    EXPECT_EQ(ch.text20(), progress + line);
    EXPECT_EQ(ch.text8(), line);
}

TEST(PcgSolver, TinyCoefficientsOfFreeRowsAreCleaned) {
    // Node 1 free, node 2 held; both rows carry a 1e-29 coupling.
    EquationStore s;
    s.NSOLV = 1;
    s.NUMNP = 2;
    s.NWK = 4;
    s.IS = {0, 1, 3, 5};
    s.ISP = {0, 1, 2, 2, 1};
    s.AMAT = {0.0, 2.0, 1e-29, 3.0, 1e-29};
    s.RHS = {0.0, 4.0, 0.0};
    s.CAP = {0.0, 0.0, 0.0};
    std::vector<int> KODE{0, 0, 1};
    std::vector<double> P{0.0, 0.0, 5.0};
    Channels ch("clean");
    seep::PcgWork work;
    pcg_with_lines(s, KODE, P, 10.0, 5, ch.u20, ch.u8, work);
    EXPECT_EQ(s.AMAT[2], 0.0);
    EXPECT_EQ(s.AMAT[4], 1e-29);
    EXPECT_EQ(P[1], 2.0);
    EXPECT_EQ(P[2], 5.0);
}

// A diagonal cleaned to zero would be divided by: the solve refuses the
// system at that node instead of running to the limit on values that are not
// numbers, and leaves the heads alone.
TEST(PcgSolver, ZeroDiagonalAtAFreeNodeIsRefusedNotDividedBy) {
    EquationStore s = single_node();
    s.AMAT[1] = 1e-30;
    std::vector<int> KODE{0, 0};
    std::vector<double> P{0.0, 0.5};
    Channels ch("zerodiag");
    seep::PcgWork work;
    try {
        pcg_with_lines(s, KODE, P, 1e-8, 7, ch.u20, ch.u8, work);
        ADD_FAILURE() << "no refusal";
    } catch (const seep::SingularSystem& e) {
        EXPECT_EQ(e.node, 1);
        EXPECT_EQ(e.cause, seep::SingularCause::Coefficient);
    }
    EXPECT_EQ(s.AMAT[1], 0.0);
    EXPECT_EQ(P[1], 0.5);
    EXPECT_EQ(ch.text20(), "");
    EXPECT_EQ(ch.text8(), "");
}

namespace {

// The iteration written literally, one pass per step and every sum in
// free-node order; returns the iteration count at convergence.
long long literal_pcg(EquationStore& s, const std::vector<int>& KODE, std::vector<double>& P,
                      double tol) {
    const int N = s.NUMNP;
    std::vector<double> r(N + 1, 0.0), p(N + 1, 0.0), diag(N + 1, 0.0);
    std::vector<int> freel;
    for (int i = 1; i <= N; ++i) {
        if (KODE[i] >= 1) continue;
        freel.push_back(i);
        double d = s.AMAT[s.IS[i]];
        if (std::fabs(d) <= 1e-28) s.AMAT[s.IS[i]] = d = 0.0;
        double sum = d * P[i];
        for (int k = s.IS[i] + 1; k < s.IS[i + 1]; ++k) {
            if (std::fabs(s.AMAT[k]) <= 1e-28) s.AMAT[k] = 0.0;
            sum += s.AMAT[k] * P[s.ISP[k]];
        }
        r[i] = s.RHS[i] - sum;
        diag[i] = d;
        p[i] = r[i] / d;
    }
    for (long long it = 1;; ++it) {
        double rp = 0.0, pq = 0.0;
        for (int i : freel) {
            rp += r[i] * p[i];
            double q = 0.0;
            for (int k = s.IS[i]; k < s.IS[i + 1]; ++k) q += s.AMAT[k] * p[s.ISP[k]];
            pq += p[i] * q;
            s.RHS[i] = q;
        }
        const double alpha = rp / pq;
        double err = 0.0, zq = 0.0;
        for (int i : freel) {
            const double x0 = P[i];
            const double delta = alpha * p[i];
            P[i] = x0 + delta;
            const double den = x0 * x0 <= 9.999999999999999e-57 ? 1.0 : x0 * x0;
            err += delta * delta / den;
            r[i] = r[i] - alpha * s.RHS[i];
            zq += (r[i] / diag[i]) * s.RHS[i];
        }
        if (std::sqrt(err) <= tol) return it;
        const double beta = -zq / pq;
        for (int i : freel) p[i] = r[i] / diag[i] + beta * p[i];
    }
}

} // namespace

TEST(PcgSolver, SameArithmeticAsTheLiteralIteration) {
    // Held nodes scattered through the grid split the free nodes into many runs.
    auto m = linalg_test::strip_mesh(9, 25);
    const int N = m.NUMNP;
    EquationStore s;
    seep::AddressDatabase db((linalg_test::scratch_dir("literal") / "fort.55").string());
    auto con = rec::sink_out(6);
    seep::count_rows(s, m, 0, db, con);
    seep::fill_columns(s, m, 0, db, con);
    assemble(s, m);
    std::vector<int> KODE(N + 1, 0);
    std::vector<double> P(N + 1, 0.0);
    for (int i = 1; i <= N; ++i) {
        if (i % 7 == 0 || i <= 9) {
            KODE[i] = 1;
            P[i] = 1.0 + 0.01 * i;
        } else {
            P[i] = i % 3 == 0 ? 0.0 : 0.5; // some free starts at zero
        }
        s.RHS[i] = 0.001 * (i % 5);
    }
    EquationStore lit = s;
    std::vector<double> Plit = P;
    const long long itlit = literal_pcg(lit, KODE, Plit, 1e-12);
    EXPECT_GT(itlit, 10);
    Channels ch("literal");
    seep::PcgWork work;
    EXPECT_EQ(pcg_with_lines(s, KODE, P, 1e-12, 10LL * N, ch.u20, ch.u8, work), itlit);
    EXPECT_EQ(P, Plit);
    EXPECT_EQ(s.AMAT, lit.AMAT);
}

namespace {

struct SettledCase {
    const char* name;
    double start;     // start value of the free node of 2 x = 4
    double tol;       // PCGTOL
    long long it;     // iteration of success
    const char* epsx; // EPSX of the success line
};

class PcgSettled : public ::testing::TestWithParam<SettledCase> {};

} // namespace

// A start at the solution gives a zero residual and a zero direction at once;
// a start at 4 with a tolerance above the first correction reaches the exact
// solution in one step and then has a zero direction. Neither may divide 0 by
// 0 and run on to the iteration limit.
TEST_P(PcgSettled, ZeroSearchDirectionEndsInSuccess) {
    const SettledCase c = GetParam();
    EquationStore s = single_node();
    std::vector<int> KODE{0, 0};
    std::vector<double> P{0.0, c.start};
    Channels ch(c.name);
    seep::PcgWork work;
    EXPECT_EQ(pcg_with_lines(s, KODE, P, c.tol, 50, ch.u20, ch.u8, work), c.it);
    EXPECT_EQ(P[1], 2.0);
    const std::string line = std::string(" *** SUCCESS TO CONVERGENCE IN SOLVER -- IT =    ") +
                             std::to_string(c.it) + "    EPSX=" + c.epsx + "\n";
    EXPECT_EQ(ch.text20(), line);
    EXPECT_EQ(ch.text8(), line);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, PcgSettled,
    ::testing::Values(SettledCase{"atsolution", 2.0, 1e-12, 1, "  0.0000000D+00"},
                      SettledCase{"onestep", 4.0, 0.1, 2, "  0.0000000D+00"},
                      SettledCase{"negtol", 2.0, -1.0, 1, "  0.0000000D+00"}),
    [](const ::testing::TestParamInfo<SettledCase>& info) { return info.param.name; });

TEST(PcgSolver, StartAtTheSolutionOfAGridLeavesItUnchanged) {
    // Uniform heads with no flux: A P = 0 = RHS exactly, as in a model that
    // is already at rest when a step begins.
    auto m = linalg_test::strip_mesh(5, 12);
    const int N = m.NUMNP;
    EquationStore s;
    seep::AddressDatabase db((linalg_test::scratch_dir("rest") / "fort.55").string());
    auto con = rec::sink_out(6);
    seep::count_rows(s, m, 0, db, con);
    seep::fill_columns(s, m, 0, db, con);
    assemble(s, m);
    std::vector<int> KODE(N + 1, 0);
    for (int r = 1; r <= 5; ++r) KODE[r] = 1;
    std::vector<double> P(N + 1, 3.5);
    const auto before = P;
    Channels ch("rest");
    seep::PcgWork work;
    EXPECT_EQ(pcg_with_lines(s, KODE, P, 1e-8, 5LL * N, ch.u20, ch.u8, work), 1);
    EXPECT_EQ(P, before);
    for (int i = 6; i <= N; ++i) EXPECT_EQ(s.RHS[i], 0.0) << "q = A p at node " << i;
    EXPECT_EQ(ch.text8(),
              " *** SUCCESS TO CONVERGENCE IN SOLVER -- IT =    1    EPSX=  0.0000000D+00\n");
}
