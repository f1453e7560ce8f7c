#pragma once
// The nonlinear (Picard) iteration of one step: evaluation heads, assembly,
// solve, discharges, well and switching, and the change test against TOL.
#include "solver/control/analysis.hpp"

namespace seep {

enum class IterationEnd { Converged, Failed, Fatal };

// Sets the evaluation heads at the free nodes before the pass's assembly.
void set_evaluation_heads(const Controls& c, const RunState& rs, NodalState& st);

// Largest |P - PPREV| and its node; ties go to the later node.
void largest_change(const std::vector<double>& P, const std::vector<double>& PPREV, int NUMNP,
                    double& DPMAX, int& NDMAX);

IterationEnd iterate_step(Channels& ch, Model& m, Work& w, RunState& rs);

} // namespace seep
