#pragma once
// The rectangular grids of quadrilaterals the benchmarks solve on: `along`
// columns of `across` nodes, spaced dx and dy, numbered up each column; the
// material of each element is chosen by the caller from its column i and row j.
#include "solver/input/controls.hpp"
#include "solver/input/mesh.hpp"
#include "solver/input/nodal_state.hpp"

namespace bench {

template <class MaterialOf>
void grid_mesh(seep::Mesh& mesh, int across, int along, double dx, double dy,
               MaterialOf material_of) {
    mesh.NUMNP = across * along;
    mesh.X.assign(mesh.NUMNP + 1, 0.0);
    mesh.Y.assign(mesh.NUMNP + 1, 0.0);
    for (int i = 0; i < along; ++i)
        for (int j = 0; j < across; ++j) {
            mesh.X[i * across + j + 1] = dx * i;
            mesh.Y[i * across + j + 1] = dy * j;
        }
    mesh.KX.assign(1, {0, 0, 0, 0, 0});
    for (int i = 0; i + 1 < along; ++i)
        for (int j = 0; j + 1 < across; ++j) {
            const int n = i * across + j + 1;
            mesh.KX.push_back({n, n + across, n + across + 1, n + 1, material_of(i, j)});
        }
    mesh.NUMEL = static_cast<int>(mesh.KX.size()) - 1;
    mesh.SINA.assign(mesh.NUMEL + 1, 0.0);
    mesh.COSA.assign(mesh.NUMEL + 1, 1.0);
    mesh.MBAND = across + 2;
}

// The controls and nodal arrays of a vertical section on `mesh` with two
// saturated materials (no tables): every node free, heads and discharges 0.
inline void two_material_section(const seep::Mesh& mesh, seep::Controls& ctl,
                                 seep::NodalState& st) {
    ctl.NUMNP = mesh.NUMNP;
    ctl.NUMEL = mesh.NUMEL;
    ctl.NUMMAT = 2;
    ctl.IFLOW = 2;
    ctl.ITABLE = -1;
    st.P.assign(mesh.NUMNP + 1, 0.0);
    st.Q.assign(mesh.NUMNP + 1, 0.0);
    st.KODE.assign(mesh.NUMNP + 1, 0);
}

} // namespace bench
