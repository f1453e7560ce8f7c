/*
 * Measures the water stored around each node from the heads. lumped_weights groups per-corner area
 * weights by material for the current mesh. entry_contents evaluates the water content of every
 * entry at older heads. storage_change then evaluates the same entries at newer heads and sums
 * weight times the difference per node, so the two content calls must use the same weights. Table
 * lookups start from a per-entry hint kept in the weights, and each material's table is found once
 * per call.
 */
#include "solver/physics/stored_water.hpp"

#include "solver/physics/unsaturated.hpp"

#include <algorithm>

namespace seep {

namespace {

bool has_table(int m, const Materials& mat, const Controls& ctl) {
    if (ctl.ITABLE == -1) return false;
    const auto um = static_cast<std::size_t>(m);
    // A material has a table only when ITABLE is not -1 and PHTAB holds a nonempty entry at its
    // index; an index beyond PHTAB counts as no table.
    return um < mat.PHTAB.size() && mat.PHTAB[um].size() > 0;
}

// Twice the area and the radius weight of sub-triangle (i, j, k), as the
// element integration takes them.
double triangle_weight(const Mesh& mesh, bool axisymmetric, int ni, int nj, int nk) {
    const double xi = mesh.X[ni], xj = mesh.X[nj], xk = mesh.X[nk];
    const double zi = mesh.Y[ni], zj = mesh.Y[nj], zk = mesh.Y[nk];
    const double D = (xj - xi) * (zk - zi) - (xi - xk) * (zi - zj);
    const double W = axisymmetric ? (xi + xj + xk) / 3.0 : 1.0;
    // Each corner's share, W * area / 3; for the unit right triangle (area 0.5, W = 1), every
    // corner gets 1/6.
    return W * (D / 2.0) / 3.0;
}

void add_element(const Mesh& mesh, bool axisymmetric, const std::array<int, 5>& kx,
                 std::vector<double>& acc, std::vector<char>& seen, std::vector<int>& touched) {
    static constexpr int kTri[2][3] = {{0, 1, 2}, {0, 2, 3}};
    const int ntri = corner_count(kx) == 4 ? 2 : 1;
    for (int t = 0; t < ntri; ++t) {
        const int ni = kx[kTri[t][0]], nj = kx[kTri[t][1]], nk = kx[kTri[t][2]];
        const double share = triangle_weight(mesh, axisymmetric, ni, nj, nk);
        for (int n : {ni, nj, nk}) {
            // seen keeps a node shared by several sub-triangles or elements of the material from
            // entering touched twice.
            if (!seen[n]) touched.push_back(n);
            seen[n] = 1;
            acc[n] += share;
        }
    }
}

} // namespace

double water_content(int m, double h, const Materials& mat, const Controls& ctl) {
    if (h >= 0.0 || !has_table(m, mat, ctl)) return mat.POROSITY[m] + mat.CONS1 * mat.Ss[m] * h;
    const PairTable& ph = mat.PHTAB[m];
    // The lookup takes the table's second column as the abscissa (heads) and its first as the
    // value.
    return interp(ph.second, ph.first, h);
}

void lumped_weights(const Mesh& mesh, const Controls& ctl, StorageWeights& w) {
    const bool axisymmetric = ctl.IFLOW == 1 || ctl.IFLOW == 3;
    // Elements are grouped by material first; those whose material lies outside 1..NUMMAT give no
    // weight.
    std::vector<std::vector<int>> members(static_cast<std::size_t>(std::max(ctl.NUMMAT, 0)) + 1);
    for (int e = 1; e <= mesh.NUMEL; ++e) {
        const int m = mesh.KX[e][4];
        if (m >= 1 && m <= ctl.NUMMAT) members[m].push_back(e);
    }
    // NUMMAT + 2 slots, so that start[NUMMAT + 1] closes the last material's range.
    w.start.assign(members.size() + 1, 0);
    w.node.clear();
    w.weight.clear();
    std::vector<double> acc(static_cast<std::size_t>(mesh.NUMNP) + 1, 0.0);
    std::vector<char> seen(acc.size(), 0);
    std::vector<int> touched;
    for (int m = 1; m <= ctl.NUMMAT; ++m) {
        w.start[m] = static_cast<int>(w.node.size());
        touched.clear();
        for (int e : members[m]) add_element(mesh, axisymmetric, mesh.KX[e], acc, seen, touched);
        std::sort(touched.begin(), touched.end());
        for (int n : touched) {
            w.node.push_back(n);
            w.weight.push_back(acc[n]);
            // Clearing acc and seen for the touched nodes readies them for the next material,
            // which is why a border node gets one entry per material.
            acc[n] = 0.0;
            seen[n] = 0;
        }
    }
    w.start[std::max(ctl.NUMMAT, 0) + 1] = static_cast<int>(w.node.size());
}

namespace {

// The lookup of interp for a table searched from a hint: the bracket of the
// previous head of the same entry, which moves little between passes. It
// ends on the interval interp takes (the first abscissa from the second on
// that is not below v, or the last one) and interpolates the same way.
double hunted(const std::vector<double>& x, const std::vector<double>& y, double v, int& hint) {
    const int n = static_cast<int>(std::min(x.size(), y.size()));
    if (n == 1) return y[0];
    // The hint is clamped into 1..n-1, then walked down and up to the interval interp picks. For
    // example, x = (-10, -5, 0) with v = -7 and hint 2 steps down to k = 1 and interpolates
    // between -10 and -5.
    int k = std::clamp(hint, 1, n - 1);
    while (k > 1 && v <= x[k - 1]) --k;
    while (k < n - 1 && !(v <= x[k])) ++k;
    hint = k;
    const double dx = x[k] - x[k - 1];
    // Two equal neighbouring abscissas give the later value, as interp does.
    if (dx == 0.0) return y[k];
    return y[k - 1] + (v - x[k - 1]) * (y[k] - y[k - 1]) / dx;
}

// Water content under one material, with the material's table found once.
struct ContentOf {
    double porosity, storage;
    const PairTable* table; // nullptr: saturated at any head
    ContentOf(int m, const Materials& mat, const Controls& ctl)
        : porosity(mat.POROSITY[m]), storage(mat.CONS1 * mat.Ss[m]),
          table(has_table(m, mat, ctl) ? &mat.PHTAB[m] : nullptr) {}
    double operator()(double h, int& hint) const {
        if (h >= 0.0 || !table) return porosity + storage * h;
        return hunted(table->second, table->first, h, hint);
    }
};

} // namespace

void entry_contents(const StorageWeights& w, const Materials& mat, const Controls& ctl,
                    const std::vector<double>& P, std::vector<double>& contents) {
    contents.resize(w.node.size());
    // resize keeps the hints of existing entries; only new entries start at 1.
    w.hint.resize(w.node.size(), 1);
    for (int m = 1; m + 1 < static_cast<int>(w.start.size()); ++m) {
        const ContentOf content(m, mat, ctl);
        for (int k = w.start[m]; k < w.start[m + 1]; ++k)
            contents[k] = content(P[w.node[k]], w.hint[k]);
    }
}

void storage_change(const StorageWeights& w, const Materials& mat, const Controls& ctl,
                    const std::vector<double>& P_new, const std::vector<double>& before,
                    std::vector<double>& change) {
    // change is per node, so a border node sums the shares of all its materials; before must come
    // from entry_contents of these same weights.
    change.assign(P_new.size(), 0.0);
    w.hint.resize(w.node.size(), 1);
    for (int m = 1; m + 1 < static_cast<int>(w.start.size()); ++m) {
        const ContentOf content(m, mat, ctl);
        for (int k = w.start[m]; k < w.start[m + 1]; ++k) {
            const int n = w.node[k];
            change[n] += w.weight[k] * (content(P_new[n], w.hint[k]) - before[k]);
        }
    }
}

} // namespace seep
