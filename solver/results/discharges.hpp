#pragma once
// Nodal discharges at prescribed-head nodes, recovered from the saved
// conductance matrix, and the two tables printed at every print-out step:
// nodal results and boundary fluxes.
#include "common/records/records.hpp"
#include "solver/linalg/equation_store.hpp"

#include <vector>

namespace seep {

// The smallest |Q| that the boundary-flux table lists (1e-20 in single precision).
inline constexpr double kFluxThreshold = 9.999999682655225e-21;

// With the store restored (AMAT = K, RHS = G), sets Q(i) at every node with
// KODE(i) > 0 to the discharge that holds its head: Q*CONS2 = K*P + G for
// steady and fully implicit steps, K*(P + P1)/2 + G for Crank-Nicolson steps.
void compute_discharges(const EquationStore& s, const std::vector<int>& KODE,
                        const std::vector<double>& P, const std::vector<double>& P1,
                        std::vector<double>& Q, int ISTEP, int ITHETA, double CONS2);

// Node, total head (P + Y, or P in the horizontal plane, IFLOW = 0), pressure
// head and discharge, three nodes a line.
void print_nodal_table(rec::OutChannel& u8, int NUMNP, int IFLOW, const std::vector<double>& P,
                       const std::vector<double>& Y, const std::vector<double>& Q);

// Inflow and outflow nodes side by side with their totals.
void print_flux_table(rec::OutChannel& u8, int NUMNP, const std::vector<double>& Q);

} // namespace seep
