#include "solver/physics/assembly.hpp"

#include "solver/linalg/band_store.hpp"
#include "solver/linalg/saved_copies.hpp"
#include "solver/physics/element_matrix.hpp"

namespace seep {

StepWeights step_weights(int ISTEP, int ITHETA) {
    StepWeights sw;
    sw.w = (ISTEP >= 2 && ITHETA != 1) ? 2.0 : 1.0;
    sw.s = ISTEP >= 1 ? 1.0 : 0.0;
    return sw;
}

namespace {

// The global vectors receive the shares one sub-triangle at a time, as the
// element integration produces them.
void add_shares(EquationStore& s, const ElementTerms& t) {
    static constexpr int kTri[2][3] = {{0, 1, 2}, {0, 2, 3}};
    for (int tri = 0; tri < t.ntri; ++tri) {
        for (int c : kTri[tri]) {
            const int n = t.nodes[c];
            s.RHS[n] += t.G[tri][c];
            s.CAP[n] += t.C[tri][c];
        }
    }
}

// Sum of K(i, j) * P1(j) over the stored entries of row i, in store order:
// band diagonal first, then by increasing offset the upper entry before the
// lower one taken by symmetry from the row above.
double row_product(const EquationStore& s, int i, const std::vector<double>& P1) {
    if (holds_rows(s)) {
        double sum = 0.0;
        for (int p = s.IS[i]; p < s.IS[i + 1]; ++p) sum += s.AMAT[p] * P1[s.ISP[p]];
        return sum;
    }
    double sum = s.AMAT[band_word(s, i, 0)] * P1[i];
    for (int k = 1; k < s.MBAND; ++k) {
        if (i + k <= s.NUMNP) sum += s.AMAT[band_word(s, i, k)] * P1[i + k];
        if (i - k >= 1) sum += s.AMAT[band_word(s, i - k, k)] * P1[i - k];
    }
    return sum;
}

// The row products of rows i .. i+3 of a band store whose whole bands lie
// inside the store, each summed in the order of row_product: four
// independent sums keep the adder busy where one long chain of dependent
// additions would wait on each, and no bounds need testing.
void four_band_products(const EquationStore& s, int i, const std::vector<double>& P1, double* KP) {
    const double* p = P1.data();
    const int M = s.MBAND;
    const double* row = s.AMAT.data() + band_word(s, i, 0);
    const long long up = M, down = M - 1; // steps to the next row, to the row above's word
    double sum[4];
    for (int r = 0; r < 4; ++r) sum[r] = row[r * up] * p[i + r];
    for (int k = 1; k < M; ++k) {
        const long long lo = -k * down;
        for (int r = 0; r < 4; ++r) {
            sum[r] += row[r * up + k] * p[i + r + k];
            sum[r] += row[r * up + lo] * p[i + r - k];
        }
    }
    for (int r = 0; r < 4; ++r) KP[i + r] = sum[r];
}

// K P1 for every row, taken before any diagonal receives its capacity term.
void row_products(const EquationStore& s, const std::vector<double>& P1, std::vector<double>& KP) {
    KP.assign(static_cast<std::size_t>(s.NUMNP) + 1, 0.0);
    const bool band = !holds_rows(s);
    for (int i = 1; i <= s.NUMNP;) {
        if (band && i >= s.MBAND && i + 3 + (s.MBAND - 1) <= s.NUMNP) {
            four_band_products(s, i, P1, KP.data());
            i += 4;
        } else {
            KP[i] = row_product(s, i, P1);
            ++i;
        }
    }
}

long long diagonal_word(const EquationStore& s, int i) {
    return holds_rows(s) ? s.IS[i] : band_word(s, i, 0);
}

} // namespace

void assemble_conductance(EquationStore& s, const Mesh& mesh, const Materials& mat,
                          const Controls& ctl, const NodalState& state, NodalProps& props) {
    zero_system(s);
    ElementTerms t;
    for (int m = 1; m <= ctl.NUMMAT; ++m) {
        reset_props(props);
        for (int e = 1; e <= mesh.NUMEL; ++e) {
            if (mesh.KX[e][4] != m) continue;
            element_terms(e, mesh, mat, ctl, state, props, t);
            add_shares(s, t);
            add_element(s, t.nodes, t.S, t.ncorner);
        }
    }
}

void apply_time_weighting(EquationStore& s, const Materials& mat, const Controls& ctl,
                          const NodalState& state, int ISTEP, double DT) {
    const StepWeights sw = step_weights(ISTEP, ctl.ITHETA);
    const bool crank_nicolson = ISTEP >= 2 && ctl.ITHETA != 1;
    // The steady system has no capacity term. Its zero-weighted term is still
    // added whenever DT allows it, since it decides the sign of a zero
    // right-hand side; only a steady call with DT = 0, where it would be
    // 0/0, leaves it out and so stays finite.
    const bool capacity = sw.s != 0.0;
    const bool capacity_term = capacity || DT != 0.0;
    std::vector<double> KP;
    if (crank_nicolson) row_products(s, state.P1, KP);
    for (int i = 1; i <= s.NUMNP; ++i) {
        const double G = s.RHS[i];
        double b = capacity_term
                       ? sw.w * (state.Q[i] * mat.CONS2 - G + sw.s * s.CAP[i] * state.P1[i] / DT)
                       : sw.w * (state.Q[i] * mat.CONS2 - G);
        if (crank_nicolson) b -= KP[i];
        s.RHS[i] = b;
        if (capacity) s.AMAT[diagonal_word(s, i)] += sw.w * sw.s * s.CAP[i] / DT;
    }
}

void assemble(EquationStore& s, SavedCopies& copies, const Mesh& mesh, const Materials& mat,
              const Controls& ctl, const NodalState& state, int ISTEP, double DT,
              NodalProps& props) {
    assemble_conductance(s, mesh, mat, ctl, state, props);
    save_matrix(copies, s);
    apply_time_weighting(s, mat, ctl, state, ISTEP, DT);
}

} // namespace seep
