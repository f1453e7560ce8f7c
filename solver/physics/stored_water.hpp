#pragma once
// The water the soil holds around each node: the moisture content of the
// material's table at a pressure head, plus the specific storage times the
// head where the soil is saturated, integrated with the nodal weights of the
// capacity term. The water balance measures the change in storage with it,
// and the mass-conservative storage term is built from it.
#include "solver/input/controls.hpp"
#include "solver/input/materials.hpp"
#include "solver/input/mesh.hpp"

#include <vector>

namespace seep {

// Water per unit volume of material m at pressure head h. Saturated soil
// (h >= 0, or a material without tables, which the properties take as
// saturated at any head) holds POROSITY + CONS1 * Ss * h, so that the
// change between two heads is the specific-storage term of the capacity;
// unsaturated soil holds the moisture content of its pressure-head table.
double water_content(int m, double h, const Materials& mat, const Controls& ctl);

// The lumped nodal weights of the capacity term, grouped by material: every
// sub-triangle of an element gives each of its three corners W * area / 3
// (the row sums of its consistent mass matrix). Entries of material m are
// start[m] .. start[m+1]-1, nodes increasing within a material; a node on the
// border of two materials has one entry in each.
struct StorageWeights {
    std::vector<int> start; // 1..NUMMAT+1
    std::vector<int> node;
    std::vector<double> weight;
    // Where each entry's last table lookup ended: only a hint that speeds up
    // the next one (heads move little between passes), never a result.
    mutable std::vector<int> hint;
};

// Weights of the elements whose material is in 1..NUMMAT, as the mesh stands
// (stage changes may move elements between materials).
void lumped_weights(const Mesh& mesh, const Controls& ctl, StorageWeights& w);

// Water content of every weight entry at the heads P (one value per entry).
void entry_contents(const StorageWeights& w, const Materials& mat, const Controls& ctl,
                    const std::vector<double>& P, std::vector<double>& contents);

// Change of the stored water at each node, 1..NUMNP: the sum over the node's
// entries of weight x (content at P_new - content before), the contents
// before taken from `before` (entry_contents of the older heads).
void storage_change(const StorageWeights& w, const Materials& mat, const Controls& ctl,
                    const std::vector<double>& P_new, const std::vector<double>& before,
                    std::vector<double>& change);

} // namespace seep
