/*
 * Builds small finite-element models for the physics tests: a node grid whose X and Y arrays carry
 * an unused slot 0 so that nodes count from 1, quadrilateral cells appended with their rotation,
 * uniform materials, and controls and nodal state sized to match. The same mesh can be given
 * either a band store or a compressed-row store. Build the mesh first, with grid or with
 * empty_mesh followed by add_cell, because band_width, band_store and row_store all read its
 * element list. entry then reads a coefficient back from whichever store NSOLV selects.
 */
#pragma once
// Small models for the physics and derived-results tests: a rectangular grid
// of quadrilaterals numbered column by column, one isotropic material, and
// both matrix stores built for it.
#include "solver/input/controls.hpp"
#include "solver/input/materials.hpp"
#include "solver/input/mesh.hpp"
#include "solver/input/nodal_state.hpp"
#include "solver/linalg/band_store.hpp"
#include "solver/linalg/equation_store.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

namespace seep::testing {

// Corner nodes listed counter-clockwise; material 1.
inline void add_cell(Mesh& m, std::array<int, 4> corners, int material = 1,
                     double angle_deg = 0.0) {
    m.KX.push_back({corners[0], corners[1], corners[2], corners[3], material});
    // Converts degrees to radians; each element keeps its rotation only as a sine and a cosine.
    const double a = angle_deg * 0.017453292522222223;
    m.SINA.push_back(std::sin(a));
    m.COSA.push_back(std::cos(a));
    // Slot 0 of KX is a placeholder, so NUMEL counts the real elements and equals the index of the
    // last one.
    m.NUMEL = static_cast<int>(m.KX.size()) - 1;
}

inline Mesh empty_mesh(const std::vector<std::array<double, 2>>& xy) {
    Mesh m;
    m.NUMNP = static_cast<int>(xy.size());
    m.X.assign(1, 0.0);
    m.Y.assign(1, 0.0);
    for (const auto& p : xy) {
        m.X.push_back(p[0]);
        m.Y.push_back(p[1]);
    }
    // The placeholder element has material 0 and zero angle; real elements start at index 1.
    m.KX.assign(1, {0, 0, 0, 0, 0});
    m.SINA.assign(1, 0.0);
    m.COSA.assign(1, 1.0);
    return m;
}

// nx columns by nz rows of nodes; node (i, j) is i*nz + j + 1, at (x0 + i*dx, z0 + j*dz).
inline Mesh grid(int nx, int nz, double dx, double dz, double x0 = 0.0, double z0 = 0.0) {
    std::vector<std::array<double, 2>> xy;
    for (int i = 0; i < nx; ++i)
        for (int j = 0; j < nz; ++j) xy.push_back({x0 + i * dx, z0 + j * dz});
    Mesh m = empty_mesh(xy);
    for (int i = 0; i + 1 < nx; ++i)
        for (int j = 0; j + 1 < nz; ++j) {
            // With nz = 3, node (0, 0) is 1 and its cell has corners 1, 4, 5, 2: bottom-left,
            // bottom-right, top-right, top-left, which is counter-clockwise.
            const int n = i * nz + j + 1;
            add_cell(m, {n, n + nz, n + nz + 1, n + 1});
        }
    return m;
}

inline int band_width(const Mesh& m) {
    int mband = 1;
    for (int e = 1; e <= m.NUMEL; ++e) {
        const auto& k = m.KX[e];
        const int lo = std::min({k[0], k[1], k[2], k[3]});
        const int hi = std::max({k[0], k[1], k[2], k[3]});
        // The bandwidth is the largest node-number spread inside one element, plus one; for a grid
        // this is nz + 2, so 5 when nz = 3.
        mband = std::max(mband, hi - lo + 1);
    }
    return mband;
}

inline Materials materials(int nummat, double kx, double kz, double porosity, double ss) {
    Materials mat;
    // Every array gets nummat + 1 slots, so materials are indexed from 1.
    const auto n = static_cast<std::size_t>(nummat) + 1;
    mat.KX.assign(n, kx);
    mat.KZ.assign(n, kz);
    mat.POROSITY.assign(n, porosity);
    mat.Ss.assign(n, ss);
    mat.THR.assign(n, 0.0);
    mat.FAN.assign(n, 0.0);
    mat.KRTAB.assign(n, {});
    mat.PHTAB.assign(n, {});
    mat.CAPTAB.assign(n, {});
    return mat;
}

inline Controls controls(const Mesh& m, int iflow, int nummat, int itable = -1) {
    Controls c;
    c.NUMNP = m.NUMNP;
    c.NUMEL = m.NUMEL;
    c.IFLOW = iflow;
    c.NUMMAT = nummat;
    c.ITABLE = itable;
    return c;
}

inline NodalState state(int numnp, double p = 0.0) {
    NodalState s;
    const auto n = static_cast<std::size_t>(numnp) + 1;
    s.P.assign(n, p);
    s.P1.assign(n, p);
    s.Q.assign(n, 0.0);
    s.KODE.assign(n, 0);
    return s;
}

inline EquationStore band_store(const Mesh& m) {
    EquationStore s;
    setup_band(s, m.NUMNP, band_width(m));
    return s;
}

// Compressed rows: the diagonal first, then the neighbours through the
// sub-triangles of active elements in increasing node order.
inline EquationStore row_store(const Mesh& m) {
    std::vector<std::vector<int>> rows(static_cast<std::size_t>(m.NUMNP) + 1);
    for (int i = 1; i <= m.NUMNP; ++i) rows[i].push_back(i);
    for (int e = 1; e <= m.NUMEL; ++e) {
        const auto& k = m.KX[e];
        // Elements with material 0 or below are inactive and add no neighbours.
        if (k[4] <= 0) continue;
        const int tris = is_triangle(k) ? 1 : 2;
        // A quadrilateral is split along its diagonal k0 to k2, so k1 and k3 are not coupled
        // through that element; a triangle uses only the first set of three corners.
        const int corners[2][3] = {{k[0], k[1], k[2]}, {k[0], k[2], k[3]}};
        for (int t = 0; t < tris; ++t)
            for (int a : corners[t])
                for (int b : corners[t])
                    if (std::find(rows[a].begin(), rows[a].end(), b) == rows[a].end())
                        rows[a].push_back(b);
    }
    EquationStore s;
    s.NSOLV = 1;
    s.NUMNP = m.NUMNP;
    s.MBAND = band_width(m);
    s.IS.assign(static_cast<std::size_t>(m.NUMNP) + 2, 0);
    s.ISP.assign(1, 0);
    s.IS[1] = 1;
    for (int i = 1; i <= m.NUMNP; ++i) {
        // Sorting from the second entry keeps the diagonal first in each row.
        std::sort(rows[i].begin() + 1, rows[i].end());
        for (int j : rows[i]) s.ISP.push_back(j);
        // IS holds the 1-based start of each row; if row 1 has 4 entries, then IS[2] = 5.
        s.IS[i + 1] = s.IS[i] + static_cast<int>(rows[i].size());
    }
    s.NWK = s.IS[m.NUMNP + 1] - 1;
    s.AMAT.assign(static_cast<std::size_t>(s.NWK) + 1, 0.0);
    s.RHS.assign(static_cast<std::size_t>(m.NUMNP) + 1, 0.0);
    s.CAP.assign(static_cast<std::size_t>(m.NUMNP) + 1, 0.0);
    return s;
}

// K(i, j) from either store; 0 where nothing is stored.
inline double entry(const EquationStore& s, int i, int j) {
    if (s.NSOLV == 1) {
        for (int p = s.IS[i]; p < s.IS[i + 1]; ++p)
            if (s.ISP[p] == j) return s.AMAT[p];
        return 0.0;
    }
    // The band holds only the upper triangle, so j < i is swapped to its mirror, and offsets of
    // MBAND or more fall outside the band.
    if (j < i) std::swap(i, j);
    if (j - i >= s.MBAND) return 0.0;
    return s.AMAT[band_word(s, i, j - i)];
}

} // namespace seep::testing
