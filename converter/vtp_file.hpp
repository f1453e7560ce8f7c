#pragma once
// The phreatic line of a step as a VTK XML PolyData file: the polylines of
// zero pressure head (common/results/zero_contour.hpp) with the step's TIME
// and STEP as field data, in ASCII so that a reader needs nothing else.
#include "common/results/zero_contour.hpp"

#include <string>
#include <vector>

namespace conv {

// Throws app::Failure when the file cannot be written.
void write_phreatic_vtp(const std::string& path, const std::vector<results::Polyline>& lines,
                        double time, int step);

} // namespace conv
