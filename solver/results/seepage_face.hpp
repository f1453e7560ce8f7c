#pragma once
// A seepage face at the end of a step: its exit point (the elevation of the
// highest node that drains, code 2) and its active length, the length
// between nodes taken in order of elevation that both hold a prescribed head
// (code > 0), at least one of them draining. So a face above a tailwater is
// measured from the tailwater node up to the exit point.
#include "solver/input/mesh.hpp"

#include <optional>
#include <vector>

namespace seep {

struct FaceState {
    std::optional<double> exit; // none while no node drains
    double length = 0.0;
};

FaceState seepage_face(const Mesh& mesh, const std::vector<int>& KODE, std::vector<int> nodes);

} // namespace seep
