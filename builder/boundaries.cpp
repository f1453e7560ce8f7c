#include "builder/boundaries.hpp"

#include "builder/fields.hpp"
#include "builder/toml_section.hpp"

#include <algorithm>
#include <cmath>
#include <map>
#include <sstream>

namespace build {

int boundary_strength(BoundaryKind kind) {
    switch (kind) {
    case BoundaryKind::Head:
        return 7;
    case BoundaryKind::HeadTable:
        return 6;
    case BoundaryKind::Well:
        return 5;
    case BoundaryKind::Surface:
        return 4;
    case BoundaryKind::Seepage:
        return 3;
    case BoundaryKind::FluxTable:
        return 2;
    case BoundaryKind::Flux:
        return 1;
    }
    return 0;
}

namespace {

// Discharge of a flux per unit length of the curve, shared out to the nodes
// by half segments (plane flow) or by the ring surface of each half
// (axisymmetric flow, x being the radius). A physical point takes the value
// itself as its nodal discharge.
std::vector<double> nodal_flux(const Model& model, const Mesh& mesh, const MeshGroup& g,
                               double flux) {
    std::vector<double> q(mesh.nodes(), 0.0);
    if (g.dim == 0) {
        for (int n : g.nodes) q[n] += flux;
        return q;
    }
    const double pi = 3.141592653589793;
    for (const auto& [a, b] : g.segments) {
        const double length = std::hypot(mesh.x[b] - mesh.x[a], mesh.y[b] - mesh.y[a]);
        if (model.IFLOW == 1) {
            q[a] += flux * pi * length * (2 * mesh.x[a] + mesh.x[b]) / 3;
            q[b] += flux * pi * length * (mesh.x[a] + 2 * mesh.x[b]) / 3;
        } else {
            q[a] += flux * length / 2;
            q[b] += flux * length / 2;
        }
    }
    return q;
}

// The solver takes the head of a table as a total head and subtracts the
// node's y from it, also in a horizontal plane, and lets a node go free
// where the head is below its y. There a table is written once for every y
// of its nodes (as the node records carry it), its heads raised by that y,
// so that every node holds the head as given.
void add_head_table(const Model& model, const Mesh& mesh, const Boundary& b,
                    const std::vector<int>& held, BoundaryData& data) {
    if (model.IFLOW != 0) {
        data.head_tables.push_back({held, b.table});
        return;
    }
    for (const auto& [t, head] : b.table) {
        if (head >= 0) continue;
        std::ostringstream what;
        what << "table: the head " << head << " at time " << t
             << " lies below 0: in a horizontal plane the solver takes a table head below 0 for "
                "a dry boundary and leaves its nodes free; move the datum so that every head is "
                "0 or more";
        fail_at(model.path, b.origin, what.str());
    }
    std::map<double, std::vector<int>> by_y;
    for (int n : held) by_y[as_written(mesh.y[n], 10)].push_back(n);
    for (const auto& [y, nodes] : by_y) {
        Table raised = b.table;
        for (auto& row : raised) row.second += y;
        data.head_tables.push_back({nodes, raised});
    }
}

} // namespace

const MeshGroup& group_of(const Model& model, const Mesh& mesh, const std::string& name,
                          const Origin& origin) {
    const auto it = mesh.groups.find(name);
    if (it == mesh.groups.end())
        fail_at(model.path, origin,
                "no physical curve or point '" + name + "' in the mesh " + model.mesh);
    if (it->second.nodes.empty())
        fail_at(model.path, origin, "the physical group '" + name + "' holds no mesh node");
    return it->second;
}

double elevation(const Model& model, double y) {
    return model.IFLOW == 0 ? 0.0 : y;
}

double initial_pressure(const Model& model, double x, double y) {
    const InitialState& initial = model.initial;
    const double z = elevation(model, y);
    switch (initial.kind) {
    case InitialState::PressureHead:
        return initial.value;
    case InitialState::Head:
        return initial.value + initial.slope_x * x + initial.slope_y * y - z;
    case InitialState::WaterTable: {
        const double p = initial.value - z;
        return initial.min_pressure_head ? std::max(p, *initial.min_pressure_head) : p;
    }
    }
    return 0;
}

namespace {

// A water level holds only the part of its face below it: above, a slope of
// a section is unsaturated soil that the water cannot reach, and holding it
// at the level's head would keep it at a suction that draws water out of
// the soil. In a horizontal plane y is no elevation and every node is held.
bool above_its_head(const Model& model, const Boundary& b, double y) {
    return b.kind == BoundaryKind::Head && model.IFLOW != 0 && b.head < y;
}

} // namespace

BoundaryData apply_boundaries(const Model& model, const Mesh& mesh) {
    BoundaryData data;
    data.nodes.resize(mesh.nodes());
    for (int n = 0; n < mesh.nodes(); ++n)
        data.nodes[n].pressure = initial_pressure(model, mesh.x[n], mesh.y[n]);

    // Which boundary holds each node.
    std::vector<int> owner(mesh.nodes(), -1);
    const auto& bs = model.boundaries;
    for (std::size_t i = 0; i < bs.size(); ++i) {
        int above = 0;
        for (int n : group_of(model, mesh, bs[i].group, bs[i].origin).nodes) {
            if (above_its_head(model, bs[i], mesh.y[n])) {
                ++above;
                continue;
            }
            if (owner[n] < 0 ||
                boundary_strength(bs[i].kind) > boundary_strength(bs[owner[n]].kind))
                owner[n] = static_cast<int>(i);
        }
        if (above > 0)
            data.notes.push_back("boundaries." + bs[i].group + ": " + std::to_string(above) +
                                 " node(s) above its head are not held: they are free (no-flow, "
                                 "or the other boundary that holds them)");
    }

    for (std::size_t i = 0; i < bs.size(); ++i) {
        const Boundary& b = bs[i];
        const MeshGroup& g = mesh.groups.at(b.group);
        // A node goes to its strongest condition; constant fluxes of several
        // curves meeting at a free node add up.
        std::vector<int> held;
        for (int n : g.nodes)
            if (owner[n] == static_cast<int>(i) ||
                (b.kind == BoundaryKind::Flux && bs[owner[n]].kind == BoundaryKind::Flux))
                held.push_back(n);
        std::vector<double> q;
        if (b.kind == BoundaryKind::Flux) q = nodal_flux(model, mesh, g, b.flux);
        for (int n : held) {
            NodeState& s = data.nodes[n];
            switch (b.kind) {
            case BoundaryKind::Head:
                s = {1, b.head - elevation(model, mesh.y[n]), 0};
                break;
            case BoundaryKind::HeadTable:
                s = {1, b.table.front().second - elevation(model, mesh.y[n]), 0};
                break;
            case BoundaryKind::Well:
                s.code = 2;
                break;
            case BoundaryKind::Seepage:
                s.code = -2;
                break;
            case BoundaryKind::Surface:
                s.code = -4;
                break;
            case BoundaryKind::FluxTable:
                s.code = 0;
                break;
            case BoundaryKind::Flux:
                s.flux += q[n];
                break;
            }
        }
        if (b.kind == BoundaryKind::Seepage)
            for (int n : held) data.seepage.emplace_back(n, b.head);
        if (b.kind == BoundaryKind::HeadTable) add_head_table(model, mesh, b, held, data);
        if (b.kind == BoundaryKind::FluxTable) data.flux_tables.push_back({held, b.table});
        if (b.kind == BoundaryKind::Surface) {
            SurfaceData s{b.rate, b.min_pressure_head, b.rate_table, held};
            std::stable_sort(s.nodes.begin(), s.nodes.end(),
                             [&](int p, int r) { return mesh.x[p] < mesh.x[r]; });
            data.surface = s;
        }
        if (b.kind == BoundaryKind::Well) {
            const auto [lo, hi] = std::minmax_element(g.nodes.begin(), g.nodes.end());
            data.well =
                WellData{*lo, *hi, b.radius, b.tubing_radius, b.discharge, b.level, b.relaxation};
        }
    }
    std::sort(data.seepage.begin(), data.seepage.end());
    return data;
}

} // namespace build
