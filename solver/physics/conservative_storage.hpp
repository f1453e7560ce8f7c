#pragma once
// The mass-conservative storage term, the "modified Picard" form of Celia,
// Bouloutas and Zarba (Water Resources Research 26(7), 1990), chosen by
// Controls::storage_form = 1.
//
// The capacity form puts CAP (P - P1) / DT into a node's equation. Across a
// step over which the moisture table curves, CAP (P - P1) is not the water the
// soil around the node gained, so the computed heads lose or invent water.
// The modified Picard form linearises the stored water V of stored_water.hpp
// about the latest iterate Pm instead:
//     storage = [S (P - Pm) + V(Pm) - V(P1)] / DT,
// which at convergence (P = Pm) is exactly the change in stored water,
// whatever the slope S. Only the diagonal (S in place of CAP) and the
// right-hand side of the step's system change; the saved copy of K and G,
// the solvers and the discharges are those of the capacity form.
#include "solver/input/controls.hpp"
#include "solver/input/materials.hpp"
#include "solver/input/mesh.hpp"
#include "solver/input/nodal_state.hpp"
#include "solver/linalg/equation_store.hpp"
#include "solver/physics/stored_water.hpp"

#include <vector>

namespace seep {

struct ConservativeStorage {
    std::vector<double> iterate; // Pm: the heads of the latest solve
    StorageWeights weights;
    std::vector<int> materials;                    // element materials the weights were formed for
    std::vector<double> start;                     // water content of every weight entry at P1
    std::vector<double> change;                    // V(Pm) - V(P1) per node
    std::vector<double> last_iterate, last_change; // the same of the pass before
    std::vector<double> slope;                     // the slope taken in the pass before
    bool ready = false;                            // weights and start belong to the current step
};

// Where a pass stands: the step counter, the pass counter within the step
// (ITER before it is incremented) and the step length.
struct StoragePass {
    int ISTEP = 0, ITER = 0;
    double DT = 0.0;
};

// Keeps the iterate the pass linearises about; call before the evaluation
// heads overwrite P.
void keep_iterate(ConservativeStorage& cs, const NodalState& state);

// After the assembly of a pass: turns the capacity form's right-hand side into
// the mass-conservative one. The first pass of a step linearises about the
// heads at the start of the step (Pm = P1), where both forms coincide, so it
// and every steady pass are left as assembled.
void apply_conservative_storage(ConservativeStorage& cs, EquationStore& eq, const Mesh& mesh,
                                const Materials& mat, const Controls& ctl, const NodalState& state,
                                const StoragePass& pass);

} // namespace seep
