#pragma once
// The analysis driver: reads the rest of the first stage's input, checks the
// mesh, and runs the stages, steps and iterations of the problem type KSTAGE.
#include "solver/control/anderson.hpp"
#include "solver/control/channels.hpp"
#include "solver/control/run_state.hpp"
#include "solver/control/table_ends.hpp"
#include "solver/input/boundaries.hpp"
#include "solver/input/controls.hpp"
#include "solver/input/materials.hpp"
#include "solver/input/mesh.hpp"
#include "solver/input/nodal_state.hpp"
#include "solver/input/nodes.hpp"
#include "solver/linalg/compressed_rows.hpp"
#include "solver/linalg/equation_store.hpp"
#include "solver/linalg/pcg_solver.hpp"
#include "solver/linalg/saved_copies.hpp"
#include "solver/linalg/solver_table.hpp"
#include "solver/physics/conservative_storage.hpp"
#include "solver/physics/unsaturated.hpp"
#include "solver/results/water_balance.hpp"

#include <vector>

namespace seep {

// Everything the input describes, as the analysis changes it.
struct Model {
    Controls c;
    Mesh mesh;
    Materials mat;
    Boundaries bnd;
    NodalState st;
};

// Work arrays of the analysis, sized once.
struct Work {
    EquationStore eq;
    AddressDatabase db; // fort.55, open for the whole run
    SavedCopies copies;
    NodalProps props;
    SolverWork solver;
    std::vector<double> VX, VY;  // element velocities of the last print-out
    std::vector<double> PPREV;   // previous iterate for the change test
    std::vector<double> PSAVE;   // start vector of the PCG solve
    std::vector<double> relaxed; // evaluation heads of the last pass (steady relaxation)

    ConservativeStorage storage; // the mass-conservative storage term, when chosen
    WaterBalance balance;        // the water balance of the steps so far
    AndersonState anderson;      // the accelerated Picard iteration's past passes
    TableEnds table_ends;        // the time tables already named as ending early
};

// Reads the first stage's boundary data, time record, materials and nodes,
// echoing them; not ok() on the node-number error of the node records.
NodeReading read_model(Channels& ch, Model& m);

// Runs the analysis; rs.end tells how it ended.
void run_analysis(Channels& ch, Model& m, Work& w, RunState& rs);

} // namespace seep
