#pragma once
// The hydraulic gradient of an element: the gradient of the total head
// (pressure head plus elevation, or the pressure head alone in a horizontal
// plane), the area-weighted mean over the fan of triangles from the centroid
// that the element velocities use.
#include "solver/input/mesh.hpp"

#include <vector>

namespace seep {

struct Gradient {
    double dx = 0.0, dy = 0.0; // d(total head)/dx, d(total head)/dy
};

Gradient head_gradient(const Mesh& mesh, int element, const std::vector<double>& P, int IFLOW);

} // namespace seep
