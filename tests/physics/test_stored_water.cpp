// The stored water behind the water balance and the mass-conservative
// storage term: the nodal weights of the capacity term, the water content at
// a head, and what the conservative form does to the step's system.
#include "solver/linalg/saved_copies.hpp"
#include "solver/physics/assembly.hpp"
#include "solver/physics/conservative_storage.hpp"
#include "solver/physics/stored_water.hpp"
#include "tests/physics/physics_fixture.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <numeric>

namespace seep::testing {
namespace {

// A 1 x 2 strip of two quadrilaterals at x0..x0+1 and a triangle on top,
// element 1 in material 1, elements 2 and 3 in material 2.
Mesh strip(double x0) {
    Mesh m = empty_mesh(
        {{x0, 0}, {x0 + 1, 0}, {x0 + 1, 1}, {x0, 1}, {x0 + 1, 2}, {x0, 2}, {x0 + 0.5, 3}});
    add_cell(m, {1, 2, 3, 4}, 1);
    add_cell(m, {4, 3, 5, 6}, 2);
    add_cell(m, {6, 5, 7, 7}, 2);
    return m;
}

double material_sum(const StorageWeights& w, int m) {
    return std::accumulate(w.weight.begin() + w.start[m], w.weight.begin() + w.start[m + 1], 0.0);
}

TEST(StoredWater, WeightsAddUpToEachMaterialsAreaOrVolumePerRadian) {
    struct Case {
        int IFLOW;
        double x0, area1, area2;
    };
    // Plane: the areas. Axisymmetric: the integral of the radius over the
    // area, which the centroid radius of each triangle gives exactly.
    const Case cases[] = {{2, 0.0, 1.0, 1.5}, {1, 2.0, 2.5, 2.5 + 0.5 * 2.5}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.IFLOW);
        const Mesh m = strip(c.x0);
        StorageWeights w;
        lumped_weights(m, controls(m, c.IFLOW, 2), w);
        EXPECT_NEAR(material_sum(w, 1), c.area1, 1e-14);
        EXPECT_NEAR(material_sum(w, 2), c.area2, 1e-14);
        // Nodes 3 and 4 lie on the border: one entry in each material.
        for (int mat : {1, 2}) {
            std::vector<int> nodes(w.node.begin() + w.start[mat],
                                   w.node.begin() + w.start[mat + 1]);
            EXPECT_TRUE(std::is_sorted(nodes.begin(), nodes.end()));
            EXPECT_EQ(std::count(nodes.begin(), nodes.end(), 3), 1);
            EXPECT_EQ(std::count(nodes.begin(), nodes.end(), 4), 1);
        }
    }
}

TEST(StoredWater, ElementsOutsideTheMaterialsHoldNoWater) {
    Mesh m = strip(0.0);
    m.KX[2][4] = 0; // inactive
    m.KX[3][4] = 3; // beyond NUMMAT
    StorageWeights w;
    lumped_weights(m, controls(m, 2, 2), w);
    EXPECT_NEAR(material_sum(w, 1), 1.0, 1e-15);
    EXPECT_EQ(w.start[2], w.start[3]);
}

TEST(StoredWater, ContentFollowsTheTableBelowZeroAndSpecificStorageAbove) {
    Mesh m = strip(0.0);
    Materials mat = materials(2, 1, 1, 0.4, 1e-3);
    mat.PHTAB[1] = {{0.1, 0.3, 0.4}, {-2.0, -1.0, 0.0}};
    mat.KRTAB[1] = mat.CAPTAB[1] = {{0.1, 0.4}, {0.0, 1.0}};
    const Controls tables = controls(m, 2, 2, 0);
    EXPECT_DOUBLE_EQ(water_content(1, -1.5, mat, tables), 0.2);
    EXPECT_DOUBLE_EQ(water_content(1, -3.0, mat, tables), -0.1); // extrapolated as the lookup
    EXPECT_DOUBLE_EQ(water_content(1, 0.0, mat, tables), 0.4);
    EXPECT_DOUBLE_EQ(water_content(1, 2.0, mat, tables), 0.4 + 2e-3);
    // Material 2 has no table: saturated at any head, as the properties take it.
    EXPECT_DOUBLE_EQ(water_content(2, -1.5, mat, tables), 0.4 - 1.5e-3);
    // Without tables in the run, the same for material 1.
    EXPECT_DOUBLE_EQ(water_content(1, -1.5, mat, controls(m, 2, 2, -1)), 0.4 - 1.5e-3);
}

// The per-entry lookup starts from where the entry's last one ended; it
// must land on the values of the shared table lookup whatever the jump.
TEST(StoredWater, EntryContentsAreTheContentsAtEachHeadInAnyOrder) {
    const Mesh m = grid(2, 2, 1.0, 1.0);
    Materials mat = materials(1, 1, 1, 0.4, 1e-3);
    mat.PHTAB[1] = {{0.1, 0.2, 0.3, 0.35, 0.4}, {-4.0, -2.0, -1.0, -0.5, 0.0}};
    const Controls ctl = controls(m, 2, 1, 0);
    StorageWeights w;
    lumped_weights(m, ctl, w);
    std::vector<double> contents;
    const double heads[] = {-0.25, -9.0, -0.5, -2.0, -1.5, 0.0, -4.0, -4.5, 3.0, -1.0, -0.75};
    for (double h : heads) {
        std::vector<double> P(5, h);
        P[2] = -3.0 - h; // the entries move apart
        entry_contents(w, mat, ctl, P, contents);
        for (std::size_t k = 0; k < w.node.size(); ++k)
            EXPECT_EQ(contents[k], water_content(1, P[w.node[k]], mat, ctl))
                << "head " << P[w.node[k]];
    }
}

struct Pass {
    Mesh mesh = grid(2, 4, 1.0, 0.5);
    Materials mat = materials(1, 1, 1, 0.4, 1e-3);
    Controls ctl;
    NodalState st = state(8);
    EquationStore eq;
    SavedCopies copies;
    NodalProps props;
    Pass(int ITHETA) {
        mat.PHTAB[1] = {{0.1, 0.3, 0.4}, {-2.0, -1.0, 0.0}};
        mat.KRTAB[1] = {{0.1, 0.4}, {0.01, 1.0}};
        mat.CAPTAB[1] = {{0.2, 0.35, 0.4}, {0.2, 0.1, 0.0}};
        ctl = controls(mesh, 2, 1, 0);
        ctl.ITHETA = ITHETA;
        ctl.TOL = 1e-3;
        copies.INCOR = 1;
        size_props(props, 8);
        for (int n = 1; n <= 8; ++n) {
            st.P1[n] = -1.8 + 0.3 * n * (n % 3);
            st.P[n] = st.P1[n] + 0.4;
        }
        st.KODE[1] = st.KODE[5] = 1;
        st.P[1] = st.P1[1];
        st.P[5] = st.P1[5];
    }
    // The system of a pass: the capacity form, or the conservative one
    // linearised about the heads now in P.
    EquationStore system(int ISTEP, int ITER, bool conservative, ConservativeStorage& cs) {
        EquationStore s = band_store(mesh);
        if (conservative) keep_iterate(cs, st);
        assemble(s, copies, mesh, mat, ctl, st, ISTEP, 0.1, props);
        if (conservative) apply_conservative_storage(cs, s, mesh, mat, ctl, st, {ISTEP, ITER, 0.1});
        return s;
    }
};

TEST(ConservativeStorage, FirstPassAndSteadyPassesAreTheCapacityForm) {
    for (auto [ISTEP, ITER] : {std::pair{1, 0}, {2, 0}, {0, 1}, {0, 4}}) {
        SCOPED_TRACE(std::to_string(ISTEP) + "/" + std::to_string(ITER));
        Pass p(0);
        ConservativeStorage cs;
        const EquationStore a = p.system(ISTEP, ITER, false, cs);
        const EquationStore b = p.system(ISTEP, ITER, true, cs);
        EXPECT_EQ(a.AMAT, b.AMAT);
        EXPECT_EQ(a.RHS, b.RHS);
    }
}

// Whatever slope the pass takes, its equations hold at P = Pm exactly when
// the capacity form's residual there is mended by the water the nodes
// really stored: w s [V(Pm) - V(P1) - CAP (Pm - P1)] / DT.
TEST(ConservativeStorage, AtTheIterateTheStorageTermIsTheStoredWaterChange) {
    for (int ITHETA : {1, 0}) {
        SCOPED_TRACE(ITHETA);
        Pass p(ITHETA);
        ConservativeStorage cs;
        const int ISTEP = 2;
        const EquationStore cap = p.system(ISTEP, 1, false, cs);
        const EquationStore con = p.system(ISTEP, 1, true, cs);
        StorageWeights w;
        lumped_weights(p.mesh, p.ctl, w);
        std::vector<double> stored(9, 0.0);
        for (std::size_t k = 0; k < w.node.size(); ++k) {
            const int n = w.node[k];
            stored[n] += w.weight[k] * (water_content(1, p.st.P[n], p.mat, p.ctl) -
                                        water_content(1, p.st.P1[n], p.mat, p.ctl));
        }
        const double ws = (ITHETA == 1 ? 1.0 : 2.0) / 0.1;
        for (int i = 1; i <= 8; ++i) {
            double r_cap = -cap.RHS[i], r_con = -con.RHS[i];
            for (int j = 1; j <= 8; ++j) {
                r_cap += entry(cap, i, j) * p.st.P[j];
                r_con += entry(con, i, j) * p.st.P[j];
            }
            const double mend = ws * (stored[i] - cap.CAP[i] * (p.st.P[i] - p.st.P1[i]));
            EXPECT_NEAR(r_con, r_cap + mend, 1e-12 * (std::abs(r_cap) + std::abs(mend) + 1))
                << "node " << i;
        }
    }
}

} // namespace
} // namespace seep::testing
