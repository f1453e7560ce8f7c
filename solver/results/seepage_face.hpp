#pragma once
// A seepage face at the end of a step: its exit point and its active length.
// The face is wet where its nodes drain (code 2) and, from the highest of
// them, up to where the pressure head of the dry part above (code <= 0)
// reaches zero, found along the face's sides: the pressure head of the first
// two dry nodes, continued linearly towards the draining node (a draining
// node is held at zero and tells nothing of where it leaves zero). The
// exit point is the elevation of the highest wet point; the active length
// is the length of the sides whose two nodes both hold a prescribed head
// (code > 0), at least one of them draining, plus the wet part of the sides
// that lead on to a dry node. So a face above a tailwater is measured from
// the tailwater node up to the exit point, and a drain whose bottom and
// walls drain is measured along them.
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

// The state the face is read from: the codes after switching, the pressure heads.
struct FaceValues {
    const std::vector<int>& KODE;
    const std::vector<double>& P;
};

FaceState seepage_face(const Mesh& mesh, const FaceValues& in, const FaceNodes& face);

} // namespace seep
