#pragma once
// Unsaturated soil properties: the piecewise-linear table lookup shared with
// the boundary time tables, and the nodal moisture content, relative
// conductivity and specific moisture capacity under one material's tables.
#include "solver/input/controls.hpp"
#include "solver/input/materials.hpp"
#include "solver/input/nodal_state.hpp"

#include <vector>

namespace seep {

// Value of the table (x, y) at v, both columns 0-based with as many rows as
// the shorter of the two. One row: its value for every key. A key on an
// abscissa x(k) uses the interval ending there; keys outside the table are
// extrapolated with the end interval. An interval of zero width (equal
// neighbouring abscissas) yields its end value y(k) instead of dividing by
// zero. An empty table is a caller's fault: std::logic_error. The abscissas
// must not fall from row to row (the interval is found by bisection).
double interp(const std::vector<double>& x, const std::vector<double>& y, double v);

// Nodal properties of the current material pass, 1..NUMNP (index 0 unused).
// KR < 0 marks a node not yet evaluated in this pass.
struct NodalProps {
    std::vector<double> THETA, KR, CM;
};

// Sizes the three vectors for NUMNP nodes and marks every node unevaluated.
void size_props(NodalProps& props, int NUMNP);

// Marks every node unevaluated (KR = -1), before each material's elements.
void reset_props(NodalProps& props);

// Fills THETA, KR and CM of node n under material m unless already done in
// this pass, and returns whether the node counts as unsaturated for the
// element's storage (P(n) < 0). Saturated (P >= 0): POROSITY, 1, 0. At a
// prescribed node (KODE >= 1) the tables are read at the mean of P1 and P.
// A run without characteristic tables (ITABLE = -1) has nothing to look up:
// its soil is taken as saturated at any head, for the properties and for
// the storage alike, so the function then returns false.
bool evaluate_node(int n, int m, const Materials& mat, const Controls& ctl, const NodalState& state,
                   NodalProps& props);

// Storage coefficient of node n in an element of material m: the moisture
// capacity, plus the specific storage in a fully saturated element.
double storage_coefficient(int n, int m, bool saturated_element, const Materials& mat,
                           const NodalProps& props);

} // namespace seep
