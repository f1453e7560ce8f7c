#pragma once
// The water table on a vertical line: the highest elevation on the line x
// where the pressure head passes from >= 0 below to <= 0 above, the pressure
// head taken linear between the points where the line crosses the edges of
// each active element.
#include "solver/input/mesh.hpp"

#include <optional>
#include <vector>

namespace seep {

std::optional<double> water_table(const Mesh& mesh, const std::vector<double>& P, double x);

} // namespace seep
