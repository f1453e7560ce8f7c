#include "solver/linalg/band_store.hpp"

#include <algorithm>
#include <stdexcept>
#include <string>

namespace seep {

void setup_band(EquationStore& s, int NUMNP, int MBAND) {
    s.NSOLV = 0;
    s.NUMNP = NUMNP;
    s.MBAND = MBAND;
    s.NWK = band_words(NUMNP, MBAND);
    s.AMAT.assign(static_cast<std::size_t>(s.NWK) + 1, 0.0);
    s.RHS.assign(static_cast<std::size_t>(NUMNP) + 1, 0.0);
    s.CAP.assign(static_cast<std::size_t>(NUMNP) + 1, 0.0);
    s.IS.clear();
    s.ISP.clear();
}

void zero_system(EquationStore& s) {
    std::fill(s.AMAT.begin(), s.AMAT.end(), 0.0);
    std::fill(s.RHS.begin(), s.RHS.end(), 0.0);
    std::fill(s.CAP.begin(), s.CAP.end(), 0.0);
}

namespace {

[[noreturn]] void bad_element(const char* why, int node) {
    throw std::out_of_range(std::string("element add: ") + why + " (node " + std::to_string(node) +
                            ")");
}

// Checked before any word is touched, so a refused element leaves no trace.
void check_nodes(const EquationStore& s, const std::array<int, 4>& nodes) {
    for (int n : nodes)
        if (n < 1 || n > s.NUMNP) bad_element("corner outside the mesh", n);
    if (holds_rows(s)) return;
    const auto [lo, hi] = std::minmax_element(nodes.begin(), nodes.end());
    if (*hi - *lo >= s.MBAND) bad_element("pair wider than the band", *hi);
}

void add_band(EquationStore& s, const std::array<int, 4>& nodes, const double E[4][4]) {
    for (int a = 0; a < 4; ++a) {
        const int na = nodes[a];
        for (int b = 0; b < 4; ++b) {
            const int nb = nodes[b];
            if (nb < na) continue; // the row of nb receives E[b][a]
            s.AMAT[band_word(s, na, nb - na)] += E[a][b];
        }
    }
}

// Each position of a corner's row takes the coupling with the first corner on
// that column; a triangle's repeated fourth corner is never the first.
void add_rows(EquationStore& s, const std::array<int, 4>& nodes, const double E[4][4],
              int ncorner) {
    for (int a = 0; a < ncorner; ++a) {
        const int na = nodes[a];
        for (int k = s.IS[na]; k < s.IS[na + 1]; ++k) {
            const int col = s.ISP[k];
            for (int b = 0; b < 4; ++b) {
                if (nodes[b] == col) {
                    s.AMAT[k] += E[a][b];
                    break;
                }
            }
        }
    }
}

} // namespace

void add_element(EquationStore& s, const std::array<int, 4>& nodes, const double E[4][4],
                 int ncorner) {
    check_nodes(s, nodes);
    if (holds_rows(s))
        add_rows(s, nodes, E, std::clamp(ncorner, 1, 4));
    else
        add_band(s, nodes, E);
}

} // namespace seep
