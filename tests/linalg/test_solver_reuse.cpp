// What the solvers keep between solves: the Cholesky factor only for a
// matrix equal in every bit (answers bit for bit those of a fresh factor),
// and a multigrid hierarchy that is replaced as soon as a solve on it would
// crawl, so that no solve runs more than twice the iterations of a fresh
// set-up on a kept hierarchy.
#include "linalg_helpers.hpp"
#include "solver/linalg/amg_solver.hpp"
#include "solver/linalg/band_store.hpp"
#include "solver/linalg/cholesky_solver.hpp"
#include "solver/linalg/compressed_rows.hpp"
#include "solver/linalg/direct_solver.hpp"
#include "solver/linalg/solver_table.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

using seep::EquationStore;

namespace {

// A strip held along its first column with an inflow at the far end; the
// elements of columns from `from` onwards conduct `k` times as well.
struct Strip {
    seep::Mesh m = linalg_test::strip_mesh(12, 60);
    std::vector<int> KODE;
    std::vector<double> P;
    Strip() {
        KODE.assign(m.NUMNP + 1, 0);
        P.assign(m.NUMNP + 1, 0.0);
        for (int r = 1; r <= 12; ++r) {
            KODE[r] = 1;
            P[r] = 3.0;
        }
    }
    EquationStore store(double k, int from, const std::string& name) const {
        EquationStore s;
        seep::AddressDatabase db((linalg_test::scratch_dir(name) / "fort.55").string());
        auto con = rec::sink_out(6);
        seep::count_rows(s, m, 0, db, con);
        seep::fill_columns(s, m, 0, db, con);
        std::filesystem::remove_all(linalg_test::scratch_dir(name));
        seep::zero_system(s);
        for (int e = 1; e <= m.NUMEL; ++e) {
            const auto& c = m.KX[e];
            double a[4][4];
            const double f = (e - 1) / 11 >= from ? k : 1.0;
            for (int i = 0; i < 4; ++i)
                for (int j = 0; j < 4; ++j) a[i][j] = f * linalg_test::kSquare[i][j];
            seep::add_element(s, {c[0], c[1], c[2], c[3]}, a, 4);
        }
        s.RHS[m.NUMNP] = 0.5;
        return s;
    }
};

std::vector<double> solve(int nsolv, EquationStore s, const Strip& st, seep::SolverWork& work,
                          seep::SolveOutcome* out = nullptr) {
    std::vector<double> P = st.P;
    const seep::SolveOutcome o =
        seep::solver_entry(nsolv).solve(s, {st.KODE, P, 1e-10, 100000}, work);
    EXPECT_TRUE(o.converged);
    if (out) *out = o;
    return P;
}

bool same_bits(const std::vector<double>& a, const std::vector<double>& b) {
    return a.size() == b.size() && std::memcmp(a.data(), b.data(), a.size() * sizeof(double)) == 0;
}

TEST(CholeskyReuse, FactorizesOnlyAChangedMatrixAndAnswersBitForBit) {
    const Strip st;
    seep::SolverWork kept;
    const EquationStore a = st.store(1.0, 30, "chol_a");
    EquationStore other_rhs = a;
    other_rhs.RHS[st.m.NUMNP - 5] = -0.25;
    solve(2, a, st, kept);
    const std::vector<double> again = solve(2, other_rhs, st, kept);
    EXPECT_EQ(seep::cholesky_factorizations(kept), 1);
    seep::SolverWork fresh;
    EXPECT_TRUE(same_bits(again, solve(2, other_rhs, st, fresh)));

    // One unit in the last place of one coefficient is a new matrix.
    EquationStore nudged = a;
    nudged.AMAT[nudged.IS[200]] = std::nextafter(nudged.AMAT[nudged.IS[200]], 10.0);
    const std::vector<double> after = solve(2, nudged, st, kept);
    EXPECT_EQ(seep::cholesky_factorizations(kept), 2);
    seep::SolverWork fresh2;
    EXPECT_TRUE(same_bits(after, solve(2, nudged, st, fresh2)));

    // A prescribed node more changes the positive-definite form.
    Strip held = st;
    held.KODE[st.m.NUMNP] = 1;
    solve(2, nudged, held, kept);
    EXPECT_EQ(seep::cholesky_factorizations(kept), 3);
}

TEST(CholeskyReuse, AFailedFactorizationIsNotKept) {
    const Strip st;
    EquationStore bad = st.store(1.0, 30, "chol_bad");
    bad.AMAT[bad.IS[300]] = -5.0;
    seep::SolverWork kept;
    std::vector<double> P = st.P;
    for (int attempt = 0; attempt < 2; ++attempt)
        EXPECT_THROW(seep::solver_entry(2).solve(bad, {st.KODE, P, 1e-10, 1}, kept),
                     seep::SingularSystem)
            << "attempt " << attempt;
    EXPECT_EQ(P, st.P);
}

// The reuse rule as the program runs it: a set-up costs set_up_iterations
// whatever the clock says.
seep::AmgOptions unclocked() {
    seep::AmgOptions o;
    o.measure_costs = false;
    return o;
}

TEST(AmgReuse, KeepsTheHierarchyForTheSameMatrixAndReplacesItBeforeASolveCrawls) {
    const Strip st;
    seep::SolverWork work;
    seep::choose_amg_options(work, unclocked());
    const EquationStore a = st.store(1.0, 30, "amg_a");
    seep::SolveOutcome first;
    solve(3, a, st, work, &first);
    EXPECT_EQ(seep::amg_record(work).set_ups, 1);
    solve(3, a, st, work);
    EXPECT_EQ(seep::amg_record(work).set_ups, 1) << "same matrix, same hierarchy";

    // Half the strip conducts a thousand times better: the kept hierarchy
    // no longer fits, the solve replaces it part way and still converges to
    // the direct solver's answer.
    const EquationStore b = st.store(1000.0, 30, "amg_b");
    const std::vector<double> x = solve(3, b, st, work);
    const seep::AmgRecord& r = seep::amg_record(work);
    EXPECT_EQ(r.set_ups, 2);
    EXPECT_EQ(r.restarts, 1);
    EXPECT_LE(r.most_on_kept, r.most_fresh + static_cast<long long>(unclocked().set_up_iterations));
    seep::SolverWork direct;
    const std::vector<double> exact = solve(2, b, st, direct);
    for (int i = 1; i <= st.m.NUMNP; ++i) EXPECT_NEAR(x[i], exact[i], 1e-6) << "node " << i;

    // A change of the prescribed nodes sets up afresh before the solve.
    Strip held = st;
    held.KODE[st.m.NUMNP] = 1;
    solve(3, b, held, work);
    EXPECT_EQ(seep::amg_record(work).set_ups, 3);
    EXPECT_EQ(seep::amg_record(work).restarts, 1);
}

// The work of a sequence of solves in iterations, a set-up counted as the
// iterations it costs.
double work_of(const seep::AmgRecord& r, const seep::AmgOptions& o) {
    double sum = o.set_up_iterations * static_cast<double>(r.set_ups);
    for (long long its : r.iterations) sum += static_cast<double>(its);
    return sum;
}

// A sequence of changing matrices, as the passes and steps of a run give:
// the better conducting part grows by a column a solve, and its
// conductivity by `growth`.
struct Sequence {
    const char* what;
    double growth;
    double allowed_share; // of the work without reuse
};

class AmgSequence : public ::testing::TestWithParam<Sequence> {};

TEST_P(AmgSequence, KeepingTheHierarchyCostsNoMoreThanSettingItUpForEverySolve) {
    const Sequence q = GetParam();
    const Strip st;
    seep::SolverWork work, fresh;
    seep::AmgOptions never = unclocked();
    never.keep = false;
    seep::choose_amg_options(work, unclocked());
    seep::choose_amg_options(fresh, never);
    for (int k = 0; k < 16; ++k) {
        const EquationStore s = st.store(std::pow(q.growth, k), 20 + k, "amg_seq");
        solve(3, s, st, work);
        solve(3, s, st, fresh);
    }
    const seep::AmgRecord& r = seep::amg_record(work);
    ASSERT_GT(r.most_fresh, 0);
    // No solve on a kept hierarchy ran past what a fresh set-up and solve cost.
    EXPECT_LE(r.most_on_kept, r.most_fresh + static_cast<long long>(unclocked().set_up_iterations))
        << q.what;
    const double with = work_of(r, unclocked());
    const double without = work_of(seep::amg_record(fresh), never);
    EXPECT_LE(with, q.allowed_share * without) << q.what;
}

INSTANTIATE_TEST_SUITE_P(Changes, AmgSequence,
                         ::testing::Values(Sequence{"gradual", 1.2, 1.0},
                                           Sequence{"steep", 3.0, 1.25}),
                         [](const auto& info) { return std::string(info.param.what); });

} // namespace
