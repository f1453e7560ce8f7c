/*
 * Detects a singular system before and after the solve and stops the run with an AnalysisError
 * carrying app::kSingular. check_free_diagonals runs after assembly over nodes 1..NUMNP: a node
 * whose KODE is 1 or more counts as prescribed and is skipped, and every other node must have a
 * nonzero diagonal, read from the row store or the band according to holds_rows. For a zero
 * diagonal, zero_diagonal_cause scans the elements to name a material without conductivity, or
 * reports that the node has no conductance or belongs to no active element. check_finite_heads
 * then refuses any head that is NaN or infinite.
 */
#include "solver/control/singular.hpp"

#include "solver/control/analysis.hpp"

#include <cmath>
#include <string>

namespace seep {
namespace {

// The diagonal of row i: a row store keeps it at the row's start IS[i], and a band store keeps it
// at band offset 0 of row i.
double diagonal(const EquationStore& eq, int i) {
    return holds_rows(eq) ? eq.AMAT[eq.IS[i]] : eq.AMAT[band_word(eq, i, 0)];
}

// Only the first corner_count(kx) entries are searched for the node.
bool has_corner(const std::array<int, 5>& kx, int node) {
    for (int j = 0; j < corner_count(kx); ++j)
        if (kx[j] == node) return true;
    return false;
}

// Both conductivities must be exactly 0.0, so only a material whose conductivity is given as zero
// matches.
bool zero_conductivity(const Materials& mat, int M) {
    return mat.KX[M] == 0.0 && mat.KZ[M] == 0.0;
}

// "material 2 (model.dat line 30)"; without the record when it is not known.
std::string material_named(const Materials& mat, int M) {
    // The record is added only when M lies within record_line and its line is positive; otherwise
    // the text is just "material M".
    std::string s = "material " + std::to_string(M);
    if (M < static_cast<int>(mat.record_line.size()) && mat.record_line[M] > 0)
        s += " (" + mat.file + " line " + std::to_string(mat.record_line[M]) + ")";
    return s;
}

// Why free node i has no equation: the first material without conductivity
// among its active elements, or that it belongs to none.
std::string zero_diagonal_cause(const Model& m, int i) {
    const std::string node = "node " + std::to_string(i);
    bool active = false;
    // Elements are scanned in order, so the message names the lowest-numbered active element at
    // node i whose material has zero conductivity.
    for (int L = 1; L <= m.mesh.NUMEL; ++L) {
        const auto& kx = m.mesh.KX[L];
        // An element whose material number is 0 or less counts as inactive and is skipped, as is
        // one that lacks node i among its corners.
        if (kx[4] <= 0 || !has_corner(kx, i)) continue;
        active = true;
        const int M = kx[4];
        // M is checked against the size of the material table before its conductivities are read,
        // so a material outside the table is never named as the cause.
        if (M < static_cast<int>(m.mat.KX.size()) && zero_conductivity(m.mat, M))
            return material_named(m.mat, M) + " has zero conductivity (K-X = K-Z = 0); free " +
                   node + " of element " + std::to_string(L) +
                   " has no other conductance, no storage and no prescribed head";
    }
    if (active)
        return "free " + node + " has neither conductance nor storage from its elements " +
               "(relative conductivity 0?) and no prescribed head";
    return "free " + node + " belongs to no active element and has no prescribed head";
}

} // namespace

void check_free_diagonals(const EquationStore& eq, const Model& m, int ISTEP) {
    const std::vector<int>& KODE = m.st.KODE;
    bool prescribed = false;
    // Nodes are numbered from 1; entry 0 of KODE is not read.
    for (int i = 1; i <= eq.NUMNP; ++i) {
        if (KODE[i] >= 1) {
            prescribed = true;
            continue;
        }
        // The first free node with a zero diagonal ends the check, and later nodes are not
        // examined.
        if (diagonal(eq, i) == 0.0)
            throw AnalysisError("singular system: " + zero_diagonal_cause(m, i), app::kSingular);
    }
    // Only the steady step, ISTEP 0, needs a prescribed head, and an empty mesh with NUMNP 0
    // passes.
    if (ISTEP == 0 && !prescribed && eq.NUMNP > 0)
        throw AnalysisError("singular system: the steady step has no prescribed head at any "
                            "node, so the head at node 1 (and every other) is undetermined",
                            app::kSingular);
}

void check_finite_heads(const std::vector<double>& P) {
    // Index 0 is skipped because heads are numbered from 1; the first NaN or infinite head is
    // reported by its node number.
    for (std::size_t i = 1; i < P.size(); ++i)
        if (!std::isfinite(P[i]))
            throw AnalysisError("singular system: the solve gave no finite head at node " +
                                    std::to_string(i),
                                app::kSingular);
}

} // namespace seep
