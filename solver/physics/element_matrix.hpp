#pragma once
// One element's conductance matrix and its gravity and capacity shares.
// Every element is integrated as linear triangles: a quadrilateral is cut
// along its diagonal 1-3 into (1, 2, 3) and (1, 3, 4).
#include "solver/input/controls.hpp"
#include "solver/input/materials.hpp"
#include "solver/input/mesh.hpp"
#include "solver/input/nodal_state.hpp"
#include "solver/physics/unsaturated.hpp"

#include <array>

namespace seep {

struct ElementTerms {
    std::array<int, 4> nodes{}; // corner nodes 1-4 (a triangle repeats corner 3)
    int ncorner = 0;            // 3 or 4
    int ntri = 0;               // sub-triangles: 1 or 2
    double S[4][4];             // conductance, corner order; row/column 4 zero for a triangle
    // Gravity and capacity shares per sub-triangle and corner. They are kept
    // apart per sub-triangle because the global vectors receive them one
    // sub-triangle at a time, and corners 1 and 3 of a quadrilateral get two
    // additions whose rounding must not be merged.
    double G[2][4];
    double C[2][4];
    bool unsaturated = false; // some corner has P < 0 (with tables)
};

// Computes the terms of element e (material KX(e,5), which the caller has
// checked to be in 1..NUMMAT), evaluating the nodal properties of its corners
// first. Writes nothing global.
void element_terms(int e, const Mesh& mesh, const Materials& mat, const Controls& ctl,
                   const NodalState& state, NodalProps& props, ElementTerms& t);

} // namespace seep
