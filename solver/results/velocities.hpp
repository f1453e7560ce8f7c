#pragma once
// Element velocities from the nodal pressure heads: Darcy flux, or the flux
// over the element's mean moisture content, and their listing.
#include "common/records/records.hpp"
#include "solver/input/controls.hpp"
#include "solver/input/materials.hpp"
#include "solver/input/mesh.hpp"

#include <vector>

namespace seep {

// VX, VY (resized to 1..NUMEL) of every element; zero for an element whose
// material is not in 1..NUMMAT. Without characteristic tables (ITABLE = -1)
// a corner with P < 0 is taken as saturated: Kr = 1, no moisture share.
void compute_velocities(const Mesh& mesh, const Materials& mat, const Controls& ctl,
                        const std::vector<double>& P, std::vector<double>& VX,
                        std::vector<double>& VY);

// Direction in degrees from the X axis towards the Y axis (-90 for a zero velocity).
double velocity_degree(double VX, double VY);

// The velocity listing; writes nothing when VELC = 0.
void print_velocities(rec::OutChannel& u8, const Controls& ctl, const Mesh& mesh,
                      const std::vector<double>& VX, const std::vector<double>& VY, double TIME,
                      int ISTEP);

} // namespace seep
