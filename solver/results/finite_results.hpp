#pragma once
// Results that overflowed: finite input can still drive a head, discharge,
// velocity or the cumulative inflow beyond the largest real. Each test names
// the first such value; the caller stops the run before it is written.
#include <string>
#include <vector>

namespace seep {

// "discharge Q at node 5 = inf"; empty when every P and Q (1..) is finite.
std::string non_finite_nodal(const std::vector<double>& P, const std::vector<double>& Q);

// "velocity VX of element 7 = inf"; empty when every VX and VY (1..) and
// every speed sqrt(VX^2 + VY^2) is finite.
std::string non_finite_velocity(const std::vector<double>& VX, const std::vector<double>& VY);

// "cumulative inflow = inf"; empty when CUMQ is finite.
std::string non_finite_inflow(double CUMQ);

// The message that stops the run: the value, the step and the time.
std::string overflow_message(const std::string& overflow, int ISTEP, double TIME);

} // namespace seep
