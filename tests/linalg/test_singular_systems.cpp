// Systems without a unique finite solution, and systems that are not
// positive definite, through all four solvers as the analysis runs them:
// every solver refuses each one with the same cause, and where the refusal
// comes before the solve, at the same node and with the heads untouched.
// Systems that storage or a prescribed head holds are solved by all four.
#include "linalg_helpers.hpp"
#include "solver/linalg/band_store.hpp"
#include "solver/linalg/solver_lines.hpp"
#include "solver/linalg/solver_table.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <set>

using seep::EquationStore;
using seep::SingularCause;

namespace {

struct Coupling {
    int i, j;
    double a;
};

// A small symmetric system written out: the diagonal, the couplings, the
// right-hand side and the prescribed nodes (head 0 unless given).
struct SmallSystem {
    std::vector<double> diagonal; // 0-based: node i + 1
    std::vector<Coupling> couplings;
    std::vector<double> rhs;
    std::vector<int> held;
    std::vector<double> heads;
};

int nodes(const SmallSystem& m) {
    return static_cast<int>(m.diagonal.size());
}

EquationStore band_store(const SmallSystem& m) {
    int width = 1;
    for (const Coupling& c : m.couplings) width = std::max(width, std::abs(c.j - c.i) + 1);
    EquationStore s;
    seep::setup_band(s, nodes(m), width);
    for (int i = 1; i <= nodes(m); ++i) s.AMAT[seep::band_word(s, i, 0)] = m.diagonal[i - 1];
    for (const Coupling& c : m.couplings)
        s.AMAT[seep::band_word(s, std::min(c.i, c.j), std::abs(c.j - c.i))] = c.a;
    return s;
}

// Full rows, the diagonal first, as the assembly's compressed rows hold them.
EquationStore row_store(const SmallSystem& m) {
    const int N = nodes(m);
    std::vector<std::vector<std::pair<int, double>>> rows(N + 1);
    for (int i = 1; i <= N; ++i) rows[i].push_back({i, m.diagonal[i - 1]});
    for (const Coupling& c : m.couplings) {
        rows[c.i].push_back({c.j, c.a});
        rows[c.j].push_back({c.i, c.a});
    }
    EquationStore s;
    s.NSOLV = 1;
    s.NUMNP = N;
    s.IS = {0};
    s.ISP = {0};
    s.AMAT = {0.0};
    for (int i = 1; i <= N; ++i) {
        s.IS.push_back(static_cast<int>(s.ISP.size()));
        for (const auto& [col, a] : rows[i]) {
            s.ISP.push_back(col);
            s.AMAT.push_back(a);
        }
    }
    s.IS.push_back(static_cast<int>(s.ISP.size()));
    s.NWK = static_cast<long long>(s.ISP.size()) - 1;
    s.RHS.assign(N + 1, 0.0);
    s.CAP.assign(N + 1, 0.0);
    return s;
}

EquationStore store_for(const seep::SolverEntry& e, const SmallSystem& m) {
    EquationStore s = e.store == seep::StoreKind::Band ? band_store(m) : row_store(m);
    for (int i = 1; i <= nodes(m); ++i) s.RHS[i] = m.rhs.empty() ? 1.0 : m.rhs[i - 1];
    return s;
}

// Columns of `depth` nodes coupled only down each column (conductance along
// one direction only), the first and last columns prescribed: the columns
// between float. `storage` is added to every diagonal.
SmallSystem columns(int count, int depth, double storage) {
    SmallSystem m;
    const int N = count * depth;
    m.diagonal.assign(N, storage);
    for (int c = 0; c < count; ++c)
        for (int r = 0; r + 1 < depth; ++r) {
            const int i = c * depth + r + 1;
            m.couplings.push_back({i, i + 1, -1.0});
            m.diagonal[i - 1] += 1.0;
            m.diagonal[i] += 1.0;
        }
    for (int r = 1; r <= depth; ++r) {
        m.held.push_back(r);
        m.held.push_back((count - 1) * depth + r);
    }
    return m;
}

// A chain 1 - 2 - ... - n of unit conductances, nothing held.
SmallSystem chain(int n) {
    SmallSystem m;
    m.diagonal.assign(n, 0.0);
    for (int i = 1; i < n; ++i) {
        m.couplings.push_back({i, i + 1, -1.0});
        m.diagonal[i - 1] += 1.0;
        m.diagonal[i] += 1.0;
    }
    return m;
}

SmallSystem with(SmallSystem m, int node, double diagonal) {
    m.diagonal[node - 1] = diagonal;
    return m;
}

SmallSystem held_at(SmallSystem m, std::vector<int> held) {
    m.held = std::move(held);
    return m;
}

// Two chains of three: the first held at node 1, the second cut off from it.
SmallSystem cut_off() {
    SmallSystem m = chain(6);
    m.couplings.erase(m.couplings.begin() + 2); // 3 - 4
    m.diagonal = {1.0, 2.0, 1.0, 1.0, 2.0, 1.0};
    m.held = {1};
    return m;
}

// Node 1 held; nodes 2 and 3 coupled more strongly than their diagonals
// allow: eigenvalues -2 and 4, and a right-hand side along the negative one's
// inverse so that even an exact inverse as preconditioner meets p'Ap < 0.
SmallSystem indefinite() {
    SmallSystem m;
    m.diagonal = {1.0, 1.0, 1.0};
    m.couplings = {{1, 2, -0.5}, {2, 3, -3.0}};
    m.rhs = {0.0, 1.0, 1.0};
    m.held = {1};
    return m;
}

struct Case {
    const char* name;
    SmallSystem system;
    bool refused;
    SingularCause cause;
    std::set<int> nodes; // where the refusal may point
};

const double kNaN = std::numeric_limits<double>::quiet_NaN();
const double kInf = std::numeric_limits<double>::infinity();

SmallSystem infinite_coupling() {
    SmallSystem m = held_at(chain(3), {3});
    m.couplings[0].a = kInf;
    return m;
}

std::vector<Case> cases() {
    using C = SingularCause;
    return {
        {"zero_row", with(held_at(chain(3), {1}), 3, 0.0), true, C::Coefficient, {3}},
        {"negative_diagonal", with(held_at(chain(3), {1}), 3, -1.0), true, C::Coefficient, {3}},
        {"diagonal_not_a_number", with(held_at(chain(3), {1}), 2, kNaN), true, C::Coefficient, {2}},
        {"coupling_not_finite", infinite_coupling(), true, C::Coefficient, {1}},
        {"floating_columns", columns(4, 3, 0.0), true, C::Isolated, {4}},
        {"no_prescribed_head", chain(4), true, C::Isolated, {1}},
        {"part_cut_off", cut_off(), true, C::Isolated, {4}},
        {"indefinite", indefinite(), true, C::Solve, {2, 3}},
        {"columns_held_by_storage", columns(4, 3, 1e-3), false, C::Solve, {}},
        {"chain_held_by_one_head", held_at(chain(5), {5}), false, C::Solve, {}},
    };
}

std::string case_name(const ::testing::TestParamInfo<std::tuple<int, int>>& info) {
    const int k = std::get<1>(info.param);
    return std::string(cases()[k].name) + "_" + seep::solver_entry(std::get<0>(info.param)).name;
}

class SingularSystems : public ::testing::TestWithParam<std::tuple<int, int>> {};

TEST_P(SingularSystems, EverySolverRefusesTheSameWayOrSolves) {
    const seep::SolverEntry& e = seep::solver_entry(std::get<0>(GetParam()));
    const Case c = cases()[std::get<1>(GetParam())];
    const int N = nodes(c.system);
    EquationStore s = store_for(e, c.system);
    std::vector<int> KODE(N + 1, 0);
    std::vector<double> P(N + 1, 0.0);
    for (int h : c.system.held) KODE[h] = 1;
    const std::vector<double> start = P;
    linalg_test::CapturedChannels ch(std::string("singular_") + c.name + e.name);
    seep::SolverWork work;
    try {
        seep::solve_with_lines(e, s, {KODE, P, 1e-12, 50LL * N}, work, ch.u20, ch.u8);
        EXPECT_FALSE(c.refused) << "solved without a word";
        for (int i = 1; i <= N; ++i) EXPECT_TRUE(std::isfinite(P[i])) << "node " << i;
    } catch (const seep::SingularSystem& x) {
        ASSERT_TRUE(c.refused) << seep::singular_message(x);
        EXPECT_EQ(x.cause, c.cause) << seep::singular_message(x);
        EXPECT_EQ(c.nodes.count(x.node), 1u) << seep::singular_message(x);
        // Refused before solving, or by a direct solver: the heads as they were.
        if (c.cause != SingularCause::Solve || !e.previous_start) {
            EXPECT_EQ(P, start);
        }
        EXPECT_EQ(ch.text8(), "");
    }
}

INSTANTIATE_TEST_SUITE_P(AllSolvers, SingularSystems,
                         ::testing::Combine(::testing::Range(0, vocabulary::solver_count),
                                            ::testing::Range(0, static_cast<int>(cases().size()))),
                         case_name);

TEST(SingularSystems, TheMessageNamesTheNodeAndKeepsTheWordsOfAFailedPivot) {
    EXPECT_EQ(seep::singular_message({6}),
              "singular system: no finite head can be found at node 6 (a free node without "
              "conductance, or no prescribed head)");
    const std::string isolated = seep::singular_message({10, SingularCause::Isolated});
    EXPECT_EQ(isolated.rfind("singular system: no finite head can be found at node 10 (", 0), 0u);
    EXPECT_NE(isolated.find("no path to a prescribed head and no storage"), std::string::npos);
}

} // namespace
