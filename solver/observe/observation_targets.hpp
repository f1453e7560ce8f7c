#pragma once
// The observations of a file made concrete on one mesh: the weights of a
// point, the node list of a flux or seepage face, the elements of a gradient,
// the ends of a gradient line, the pieces of a section line, and the budget
// group of every node. Everything that refers to the mesh is
// checked here: node and element numbers, points inside the mesh, a vertical
// line that crosses it.
#include "solver/input/mesh.hpp"
#include "solver/observe/face_sides.hpp"
#include "solver/observe/observation_file.hpp"
#include "solver/observe/point_location.hpp"
#include "solver/observe/section_line.hpp"

#include <optional>

#include <string>
#include <vector>

namespace obs {

struct Target {
    std::string name;
    Kind kind = Kind::Head;
    PointWeights at;           // head, pressure, saturation, water-content
    std::vector<int> nodes;    // flux, seepage-face
    std::vector<Side> sides;   // seepage-face
    std::vector<int> elements; // gradient
    double x = 0;              // water-table
    PointWeights from, to;     // gradient-line: its ends
    double length = 0.0;       // gradient-line
    std::optional<double> critical;
    std::vector<LinePiece> pieces; // section-flux
};

// What the mesh is, as the observations need it.
struct MeshView {
    const seep::Mesh& mesh;
    int IFLOW = 2; // 0: horizontal plane (no elevation)
};

struct Targets {
    std::vector<Target> list;
    std::vector<std::string> groups; // budget groups
    std::vector<int> group_of_node;  // 1..NUMNP: index into groups, -1 for none
    std::string length_unit, time_unit;
};

// Resolves every observation and budget group; app::Failure (status 2) names
// the file, the line and the key of the first that does not fit the mesh.
Targets resolve_targets(const ObservationFile& file, const MeshView& view);

} // namespace obs
