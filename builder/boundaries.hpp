#pragma once
// Step 5: the boundary conditions on the nodes. Every [boundaries.NAME] names
// a physical curve or point; where groups share a node the stronger condition
// holds it, in this order: head, head table, well, surface, seepage face,
// discharge table, flux. (A surface node ponds at pressure head 0 and lets
// water out there, so where a surface meets a seepage face the surface
// keeps the corner and its share of the rain.)
#include "builder/mesh.hpp"
#include "builder/model.hpp"

#include <optional>
#include <string>
#include <vector>

namespace build {

struct NodeState {
    int code = 0;        // boundary code of the node records
    double pressure = 0; // initial (or prescribed) pressure head
    double flux = 0;     // nodal discharge at a free node
};

struct TimedGroup {
    std::vector<int> nodes; // node indices
    Table table;            // (time, total head) or (time, discharge)
};

struct SurfaceData {
    double rate = 0, min_pressure_head = 0;
    Table rate_table;
    std::vector<int> nodes; // in increasing x
};

struct WellData {
    int bottom = 0, top = 0; // node indices; the screen is bottom+1 .. top
    double radius = 0, tubing_radius = 0, discharge = 0, level = 0, relaxation = 0;
};

struct BoundaryData {
    std::vector<NodeState> nodes;
    std::vector<std::pair<int, double>> seepage; // (node, face pressure head)
    std::vector<TimedGroup> head_tables, flux_tables;
    std::optional<SurfaceData> surface;
    std::optional<WellData> well;
    std::vector<std::string> notes; // what the build decided for the user to know
};

// Higher wins a shared node.
int boundary_strength(BoundaryKind kind);

// The nodes of a physical group named in the model; a name the mesh lacks,
// or a group without nodes, ends the build naming the key and its line.
const MeshGroup& group_of(const Model& model, const Mesh& mesh, const std::string& name,
                          const Origin& origin);

// The elevation of a point at height y: y itself in a vertical or
// axisymmetric section, none (0) in a horizontal plane, where y is a map
// coordinate and the solver takes a node's head as its total head.
double elevation(const Model& model, double y);

// The initial pressure head of a node from [initial].
double initial_pressure(const Model& model, double x, double y);

BoundaryData apply_boundaries(const Model& model, const Mesh& mesh);

} // namespace build
