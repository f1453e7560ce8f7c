#pragma once
// A seepage face at the end of a step: its exit point (the elevation of the
// highest node that drains, code 2) and its active length, the length of its
// sides whose two nodes both hold a prescribed head (code > 0), at least one
// of them draining. So a face above a tailwater is measured from the
// tailwater node up to the exit point, and a drain whose bottom and walls
// drain is measured along them.
#include "solver/input/mesh.hpp"
#include "solver/observe/face_sides.hpp"

#include <optional>
#include <vector>

namespace seep {

struct FaceState {
    std::optional<double> exit; // none while no node drains
    double length = 0.0;
};

struct FaceNodes {
    const std::vector<int>& nodes;
    const std::vector<obs::Side>& sides;
};

FaceState seepage_face(const Mesh& mesh, const std::vector<int>& KODE, const FaceNodes& face);

} // namespace seep
