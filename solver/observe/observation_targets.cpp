/*
 * Turns a read observation file into targets on one mesh. resolve_targets first checks every named
 * set's members against the mesh's node and element counts, then records which budget group each
 * node counts in, then resolves each observation in file order through resolve. resolve dispatches
 * on the observation's kind to a helper that locates points, lists nodes or elements, or cuts
 * lines. Any fault goes through fail_at at the place of the offending key, so the first one stops
 * the run. Groups are assigned before any observation is resolved, because flux observations of a
 * budget group keep only the nodes that group owns.
 */
#include "solver/observe/observation_targets.hpp"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <set>

namespace obs {

namespace {

// Nine significant digits show the point much as it was written, e.g. 2.5 and 10 print as [2.5,
// 10].
std::string coordinates(double x, double y) {
    char text[80];
    std::snprintf(text, sizeof text, "[%.9g, %.9g]", x, y);
    return text;
}

// A member above the mesh's count stops the run at the set's own table, and the first such member
// found is the one named.
void check_members(const ObservationFile& f, const NamedSet& s, int limit, const char* what) {
    for (int m : s.members)
        if (m > limit)
            fail_at(f.path, s.place,
                    std::string(what) + " " + std::to_string(m) + " is beyond the mesh's " +
                        std::to_string(limit) + " " + what + "s");
}

// Same test for a list written inside an observation, reported at that observation's key, so the
// key must be present in o.keys.
void check_list(const ObservationFile& f, const Observation& o, const std::string& key,
                const std::vector<int>& list, int limit, const char* what) {
    for (int m : list)
        if (m > limit)
            fail_at(f.path, o.keys.at(key),
                    std::string(what) + " " + std::to_string(m) + " is beyond the mesh's " +
                        std::to_string(limit) + " " + what + "s");
}

// Each node once, in the order first given: a node named twice is one
// node, whose flux counts once, as in the budgets.
std::vector<int> once_each(const std::vector<int>& nodes) {
    std::vector<int> out;
    std::set<int> seen;
    // insert's second is false for a repeat, e.g. {4, 7, 4, 2} gives {4, 7, 2}.
    for (int n : nodes)
        if (seen.insert(n).second) out.push_back(n);
    return out;
}

std::vector<int> node_list(const ObservationFile& f, const Observation& o, int NUMNP) {
    // A named group wins over a written list. Its members were checked against NUMNP up front by
    // check_members, so only a written list is checked here.
    if (!o.group.empty()) return once_each(find_set(f.node_sets, o.group)->members);
    check_list(f, o, "nodes", o.nodes, NUMNP, "node");
    return once_each(o.nodes);
}

// Elements with a corner in the group: the layer of soil along it.
std::vector<int> touching(const seep::Mesh& mesh, const std::vector<int>& nodes) {
    const std::set<int> wanted(nodes.begin(), nodes.end());
    std::vector<int> out;
    // Elements come out in number order, each at most once: the break leaves it at its first
    // matching corner.
    for (int e = 1; e <= mesh.NUMEL; ++e)
        for (int a = 0; a < 4; ++a)
            if (wanted.count(mesh.KX[e][a])) {
                out.push_back(e);
                break;
            }
    return out;
}

void resolve_point(const ObservationFile& f, const Observation& o, const MeshView& v, Target& t) {
    // A point takes precedence over a node, and it must fall in some element, taking the first in
    // number order that holds it.
    if (o.point) {
        const auto [x, y] = *o.point;
        t.at = locate_point(v.mesh, x, y);
        if (t.at.element == 0)
            fail_at(f.path, o.keys.at("point"),
                    "the point " + coordinates(x, y) + " lies outside the mesh");
        return;
    }
    if (o.node > v.mesh.NUMNP)
        fail_at(f.path, o.keys.at("node"),
                "node " + std::to_string(o.node) + " is beyond the mesh's " +
                    std::to_string(v.mesh.NUMNP) + " nodes");
    t.at = at_node(v.mesh, o.node);
    // Head and pressure need only the node. Saturation and water content read the soil of the
    // first element that has the node as a corner, so for them a node in no element fails.
    const bool moisture = o.kind == Kind::Saturation || o.kind == Kind::WaterContent;
    if (moisture && t.at.element == 0)
        fail_at(f.path, o.keys.at("node"),
                "node " + std::to_string(o.node) +
                    " is a corner of no element, whose soil "
                    "would give its moisture content");
}

PointWeights inside(const ObservationFile& f, const Observation& o, const std::string& key,
                    const std::array<double, 2>& xy, const MeshView& v) {
    const PointWeights w = locate_point(v.mesh, xy[0], xy[1]);
    if (w.element == 0)
        fail_at(f.path, o.keys.at(key),
                "the point " + coordinates(xy[0], xy[1]) + " lies outside the mesh");
    return w;
}

void resolve_gradient_line(const ObservationFile& f, const Observation& o, const MeshView& v,
                           Target& t) {
    t.from = inside(f, o, "from", *o.from, v);
    t.to = inside(f, o, "to", *o.to, v);
    // The straight distance between the ends, e.g. from [0, 0] to [3, 4] gives 5.
    t.length = std::hypot((*o.to)[0] - (*o.from)[0], (*o.to)[1] - (*o.from)[1]);
    t.critical = o.critical;
}

void resolve_section(const ObservationFile& f, const Observation& o, const MeshView& v, Target& t) {
    // Each vertex is located only to report one lying outside; the weights are dropped, and
    // section_pieces then cuts the segments between the vertices.
    for (const auto& xy : o.line) inside(f, o, "line", xy, v);
    t.pieces = section_pieces(v.mesh, o.line);
}

void resolve_line(const ObservationFile& f, const Observation& o, const MeshView& v, Target& t) {
    // IFLOW 0 is a horizontal plane with no elevation, so the failure is reported at the x key.
    if (v.IFLOW == 0)
        fail_at(f.path, o.keys.at("x"),
                "a water table needs a vertical section; this model is a horizontal plane");
    // X is indexed from 1, so slot 0 is skipped and lo and hi span the nodes' x values.
    const auto [lo, hi] = std::minmax_element(v.mesh.X.begin() + 1, v.mesh.X.end());
    if (!(o.x >= *lo && o.x <= *hi)) { // nan misses every line
        char text[160];
        std::snprintf(text, sizeof text,
                      "the vertical line x = %.9g misses the mesh (x from %.9g to %.9g)", o.x, *lo,
                      *hi);
        fail_at(f.path, o.keys.at("x"), text);
    }
    t.x = o.x;
}

std::vector<int> element_list(const ObservationFile& f, const Observation& o, const MeshView& v) {
    // Order of preference: an element set, then the elements touching a node group, then a written
    // list. Only the written list is checked here, since sets were checked up front.
    if (!o.element_set.empty()) return find_set(f.element_sets, o.element_set)->members;
    if (!o.group.empty()) return touching(v.mesh, find_set(f.node_sets, o.group)->members);
    check_list(f, o, "elements", o.elements, v.mesh.NUMEL, "element");
    return o.elements;
}

// A flux observation of a budget group counts the nodes its budget counts: a
// node shared with a group listed before it belongs to that group, so that
// the flux observations of the groups add up as their budgets do.
std::vector<int> flux_nodes(const ObservationFile& f, const Observation& o, const MeshView& v,
                            const Targets& budgets) {
    std::vector<int> nodes = node_list(f, o, v.mesh.NUMNP);
    const auto listed = std::find(budgets.groups.begin(), budgets.groups.end(), o.group);
    // A plain node list, or a group that is not a budget group, keeps all its nodes. With groups
    // ["toe", "drain"] and node 5 in both, drain's flux leaves node 5 out, because its budget
    // counts it under toe.
    if (o.group.empty() || listed == budgets.groups.end()) return nodes;
    const int g = static_cast<int>(listed - budgets.groups.begin());
    // group_of_node is filled by assign_groups before any observation is resolved.
    std::erase_if(nodes, [&](int n) { return budgets.group_of_node[n] != g; });
    return nodes;
}

Target resolve(const ObservationFile& f, const Observation& o, const MeshView& v,
               const Targets& budgets) {
    // Each kind fills only its own fields of Target; the rest keep their defaults.
    Target t;
    t.name = o.name;
    t.kind = o.kind;
    switch (o.kind) {
    case Kind::Head:
    case Kind::Pressure:
    case Kind::Saturation:
    case Kind::WaterContent:
        resolve_point(f, o, v, t);
        break;
    case Kind::Flux:
        t.nodes = flux_nodes(f, o, v, budgets);
        break;
    case Kind::SeepageFace:
        t.nodes = node_list(f, o, v.mesh.NUMNP);
        t.sides = face_sides(v.mesh, t.nodes);
        break;
    case Kind::WaterTable:
        resolve_line(f, o, v, t);
        break;
    case Kind::GradientLine:
        resolve_gradient_line(f, o, v, t);
        break;
    case Kind::SectionFlux:
        resolve_section(f, o, v, t);
        break;
    case Kind::Gradient:
        t.elements = element_list(f, o, v);
        // An empty element list fails at the observation's table.
        if (t.elements.empty())
            fail_at(f.path, o.place, "no element touches the group '" + o.group + "'");
        break;
    }
    return t;
}

// A node in several groups counts in the first one listed, so that the
// groups add up to the totals.
void assign_groups(const ObservationFile& f, int NUMNP, Targets& out) {
    out.groups = f.budget_groups;
    // Sized NUMNP + 1 so that node numbers from 1 index it directly.
    out.group_of_node.assign(static_cast<std::size_t>(NUMNP) + 1, -1);
    for (std::size_t g = 0; g < f.budget_groups.size(); ++g)
        for (int n : find_set(f.node_sets, f.budget_groups[g])->members)
            if (out.group_of_node[n] < 0) out.group_of_node[n] = static_cast<int>(g);
}

} // namespace

Targets resolve_targets(const ObservationFile& file, const MeshView& view) {
    // The sets are checked first because later steps use members as indices, for example into
    // group_of_node in assign_groups.
    for (const NamedSet& s : file.node_sets) check_members(file, s, view.mesh.NUMNP, "node");
    for (const NamedSet& s : file.element_sets) check_members(file, s, view.mesh.NUMEL, "element");
    Targets out;
    out.length_unit = file.length_unit;
    out.time_unit = file.time_unit;
    assign_groups(file, view.mesh.NUMNP, out);
    for (const Observation& o : file.observations) out.list.push_back(resolve(file, o, view, out));
    return out;
}

} // namespace obs
