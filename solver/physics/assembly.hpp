#pragma once
// Global assembly: element loop material by material into the band store or
// the compressed rows, the saved copy of K and G, and the time weighting of
// steady, fully implicit and Crank-Nicolson steps.
#include "solver/input/controls.hpp"
#include "solver/input/materials.hpp"
#include "solver/input/mesh.hpp"
#include "solver/input/nodal_state.hpp"
#include "solver/linalg/equation_store.hpp"
#include "solver/physics/unsaturated.hpp"

namespace seep {

struct SavedCopies;

// Weights of a step: w doubles the system of a Crank-Nicolson step (ISTEP >= 2
// and ITHETA != 1), s switches the capacity on in nonsteady steps.
struct StepWeights {
    double w = 1.0, s = 0.0;
};
StepWeights step_weights(int ISTEP, int ITHETA);

// Zeroes AMAT, RHS and CAP and adds every element whose material is in
// 1..NUMMAT, material-major: afterwards AMAT = K, RHS = G, CAP the lumped
// capacity. `props` must be sized for NUMNP nodes (size_props).
void assemble_conductance(EquationStore& s, const Mesh& mesh, const Materials& mat,
                          const Controls& ctl, const NodalState& state, NodalProps& props);

// Turns K, G and CAP into the system of the step, row by row.
void apply_time_weighting(EquationStore& s, const Materials& mat, const Controls& ctl,
                          const NodalState& state, int ISTEP, double DT);

// The whole assembly of one pass: conductance, saved copy of K and G, time
// weighting. The evaluation heads are already in state.P.
void assemble(EquationStore& s, SavedCopies& copies, const Mesh& mesh, const Materials& mat,
              const Controls& ctl, const NodalState& state, int ISTEP, double DT,
              NodalProps& props);

} // namespace seep
