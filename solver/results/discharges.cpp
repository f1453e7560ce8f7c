/*
 * Recovers the discharges at prescribed nodes from the stored conductance matrix and prints the
 * two result tables. compute_discharges applies each prescribed node's row of K, through
 * weighted_row, to the heads with the same time weighting as the assembly. The print functions
 * then format P, Y and Q through fixed rec layouts.
 */
#include "solver/results/discharges.hpp"

#include <algorithm>
#include <cmath>

namespace seep {

namespace {

// Row i of K applied to the weighted heads g*P1 + P, in store order: band
// diagonal first, then by increasing offset the lower entry (from the row
// above, by symmetry) before the upper one.
double weighted_row(const EquationStore& s, int i, const std::vector<double>& P,
                    const std::vector<double>& P1, double g, double h) {
    // In row storage, IS[i] up to IS[i+1]-1 index the entries of row i and ISP holds their node
    // numbers, so the whole row is there. In band storage, only the diagonal and the upper side
    // are kept.
    if (holds_rows(s)) {
        for (int p = s.IS[i]; p < s.IS[i + 1]; ++p) {
            const int j = s.ISP[p];
            h += (g * P1[j] + P[j]) * s.AMAT[p];
        }
        return h;
    }
    h += (g * P1[i] + P[i]) * s.AMAT[band_word(s, i, 0)];
    for (int k = 1; k < s.MBAND; ++k) {
        // Entry (i, i-k) is read from row i-k at offset k by symmetry. Neighbours outside 1..NUMNP
        // are skipped: for i = 1, only upper entries count.
        if (i - k >= 1) h += (g * P1[i - k] + P[i - k]) * s.AMAT[band_word(s, i - k, k)];
        if (i + k <= s.NUMNP) h += (g * P1[i + k] + P[i + k]) * s.AMAT[band_word(s, i, k)];
    }
    return h;
}

} // namespace

void compute_discharges(const EquationStore& s, const std::vector<int>& KODE,
                        const std::vector<double>& P, const std::vector<double>& P1,
                        std::vector<double>& Q, int ISTEP, int ITHETA, double CONS2) {
    // The same weights as the assembly: a Crank-Nicolson system is doubled
    // and carries K*P1 on its right-hand side.
    const bool crank_nicolson = ISTEP >= 2 && ITHETA != 1;
    const double w = crank_nicolson ? 2.0 : 1.0;
    const double g = crank_nicolson ? 1.0 : 0.0;
    for (int i = 1; i <= s.NUMNP; ++i) {
        // Only prescribed nodes get a new Q; every other entry keeps its earlier value.
        if (KODE[i] <= 0) continue;
        // h starts from w*RHS. Crank-Nicolson gives w = 2 and g = 1, so Q*CONS2 = (K(P1+P) +
        // 2G)/2, which is K(P+P1)/2 + G. Otherwise w = 1 and g = 0, so Q*CONS2 = KP + G.
        const double h = weighted_row(s, i, P, P1, g, w * s.RHS[i]);
        Q[i] = h / (w * CONS2);
    }
}

void print_nodal_table(rec::OutChannel& u8, int NUMNP, int IFLOW, const std::vector<double>& P,
                       const std::vector<double>& Y, const std::vector<double>& Q) {
    static const rec::Layout kHeader =
        rec::parse_layout(R"(/ / 3("    NODE        HEAD    PRESS HEAD    DISCHARGE  ") /)");
    static const rec::Layout kLine = rec::parse_layout("3(I10 2(1P E12.4) 1P E13.5 2X)");
    rec::write(u8, kHeader, {});
    std::vector<rec::Value> values;
    values.reserve(12);
    // Each line carries three nodes, twelve values in all, to fill kLine's three groups.
    for (int first = 1; first <= NUMNP; first += 3) {
        values.clear();
        for (int n = first; n < first + 3; ++n) {
            // With NUMNP = 7, the third line holds node 7 and two zero slots.
            if (n > NUMNP) {
                // the last line is completed with empty slots
                values.insert(values.end(),
                              {rec::Value(0), rec::Value(0.0), rec::Value(0.0), rec::Value(0.0)});
                continue;
            }
            const double head = IFLOW == 0 ? P[n] : P[n] + Y[n];
            values.insert(values.end(),
                          {rec::Value(n), rec::Value(head), rec::Value(P[n]), rec::Value(Q[n])});
        }
        rec::write(u8, kLine, std::span<const rec::Value>(values));
    }
}

void print_flux_table(rec::OutChannel& u8, int NUMNP, const std::vector<double>& Q) {
    static const rec::Layout kHeader = rec::parse_layout(
        R"(/ / 5X "***  B O U N D A R Y   F L U X E S  I N F O R M A T I O N *** " / / )"
        R"(10X 5X "  NODE" 9X "  +Q " 15X "  NODE" 9X "  -Q " /)");
    static const rec::Layout kBoth = rec::parse_layout("10X I10 1P E15.5 10X I10 1P E15.5");
    static const rec::Layout kLeft = rec::parse_layout("10X I10 1P E15.5");
    static const rec::Layout kRight = rec::parse_layout("45X I10 1P E15.5");
    static const rec::Layout kTotals =
        rec::parse_layout(R"(/ 2X 25("====") / / 5X "TOTAL" 10X 1P E15.5 20X 1P E15.5 5X )"
                          R"("TOTAL FLUXES = " 1P E15.5 / /)");
    std::vector<int> inflow, outflow;
    double qin = 0.0, qout = 0.0;
    for (int i = 1; i <= NUMNP; ++i) {
        // a non-finite discharge fails this test and is listed as inflow
        if (std::abs(Q[i]) < kFluxThreshold) continue;
        if (Q[i] < 0.0) {
            outflow.push_back(i);
            qout += Q[i];
        } else {
            inflow.push_back(i);
            qin += Q[i];
        }
    }
    const std::size_t lines = std::max(inflow.size(), outflow.size());
    for (std::size_t l = 0; l < lines; ++l) {
        if (l % 50 == 0) rec::write(u8, kHeader, {});
        // The inflow and outflow lists are independent, so the shorter one runs out first and the
        // remaining lines show one side only.
        const bool left = l < inflow.size(), right = l < outflow.size();
        if (left && right) {
            rec::write(u8, kBoth, {inflow[l], Q[inflow[l]], outflow[l], Q[outflow[l]]});
        } else if (left) {
            rec::write(u8, kLeft, {inflow[l], Q[inflow[l]]});
        } else {
            rec::write(u8, kRight, {outflow[l], Q[outflow[l]]});
        }
    }
    // qout is negative, so qin + qout is the net flux.
    rec::write(u8, kTotals, {qin, qout, qin + qout});
}

} // namespace seep
