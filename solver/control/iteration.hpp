#pragma once
// The nonlinear (Picard) iteration of one step: evaluation heads, assembly,
// solve, discharges, well and switching, and the change test against TOL.
#include "solver/control/analysis.hpp"

namespace seep {

enum class IterationEnd { Converged, Failed, Fatal };

// Sets the evaluation heads at the free nodes before the pass's assembly. In
// a nonsteady step they are taken at mid-step. In a steady step the first
// pass takes the start heads and every later one relaxes: the new iterate
// weighs (1 - OMEGA), the evaluation heads of the pass before (`relaxed`,
// kept here from pass to pass) weigh OMEGA, so the converged heads solve
// their own equations for any OMEGA below 1.
void set_evaluation_heads(const Controls& c, const RunState& rs, NodalState& st,
                          std::vector<double>& relaxed);

// Largest |P - PPREV| and its node; ties go to the later node.
void largest_change(const std::vector<double>& P, const std::vector<double>& PPREV, int NUMNP,
                    double& DPMAX, int& NDMAX);

IterationEnd iterate_step(Channels& ch, Model& m, Work& w, RunState& rs);

} // namespace seep
