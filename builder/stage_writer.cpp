// The records read while the analysis runs: the switch from the steady to the
// transient stage, further transient stages, and the closing continuation.
#include "builder/input_writer.hpp"

#include "builder/fields.hpp"
#include "builder/toml_section.hpp"

#include <algorithm>
#include <map>

namespace build {

namespace {

struct NodeChange {
    int code = 0;
    double pressure = 0, flux = 0;
    bool new_head = false;
};

// Node by node, what a stage change sets: a prescribed head for the nodes of
// `heads`, a free node without flux for the nodes of `free`.
std::map<int, NodeChange> node_changes(const BuiltModel& b, const StageChange& c) {
    std::map<int, NodeChange> out;
    for (const std::string& group : c.free) {
        const Origin where{c.origin.key + ".free", c.origin.line};
        for (int n : group_of(b.model, b.mesh, group, where).nodes)
            out[n] = {0, b.boundaries.nodes[n].pressure, 0.0, false};
    }
    for (const auto& [group, head] : c.heads) {
        const Origin where{c.origin.key + ".heads." + group, c.origin.line};
        for (int n : group_of(b.model, b.mesh, group, where).nodes)
            out[n] = {1, head - elevation(b.model, b.mesh.y[n]), 0.0, true};
    }
    return out;
}

std::string steady_to_transient(const BuiltModel& b, const StageChange& c) {
    const auto changes = node_changes(b, c);
    const auto& faces = b.boundaries.seepage;
    std::string out = I(static_cast<long long>(changes.size()), 5) +
                      I(static_cast<long long>(faces.size()), 5) + '\n';
    for (const auto& [node, head] : faces) out += I(node + 1, 10) + F(head) + '\n';
    // The head and flux fields of these lines read digits without a decimal
    // point as thousandths; real_field always writes the point.
    for (const auto& [node, ch] : changes)
        out += I(node + 1, 10) + I(ch.code, 10) + F(ch.pressure) + F(ch.flux) + '\n';
    return out;
}

std::string transient_stage(const BuiltModel& b, const StageChange& c) {
    const auto changes = node_changes(b, c);
    std::vector<int> off;
    for (const std::string& group : c.inactive) {
        const auto it = std::find(b.mesh.surfaces.begin(), b.mesh.surfaces.end(), group);
        if (it == b.mesh.surfaces.end())
            fail_at(b.model.path, {c.origin.key + ".inactive", c.origin.line},
                    "no physical surface '" + group + "' in the mesh " + b.model.mesh);
        const int material = static_cast<int>(it - b.mesh.surfaces.begin());
        for (std::size_t e = 0; e < b.mesh.elements.size(); ++e)
            if (b.mesh.elements[e].material == material) off.push_back(static_cast<int>(e));
    }
    long long heads = 0, fluxes = 0;
    for (const auto& [node, ch] : changes) (ch.new_head ? heads : fluxes) += 1;
    std::string out = I(1, 5) + '\n'; // continuation: another stage follows
    out += I(static_cast<long long>(changes.size()), 10) + I(heads, 10) + I(fluxes, 10) +
           I(static_cast<long long>(off.size()), 10) + '\n';
    for (const auto& [node, ch] : changes) out += I(node + 1, 10) + I(ch.code, 10) + '\n';
    for (const auto& [node, ch] : changes)
        if (ch.new_head) out += I(node + 1, 10) + F(ch.pressure) + '\n';
    for (const auto& [node, ch] : changes)
        if (!ch.new_head) out += I(node + 1, 10) + F(0.0) + '\n';
    for (int e : off) out += I(e + 1, 10) + I(0, 10) + '\n';
    const TimeControl& t = c.time;
    out += F(t.dt) + F(t.dt_max) + F(t.growth) + F(t.end) + F(t.tolerance) + '\n';
    return out;
}

} // namespace

std::string stage_records(const BuiltModel& built) {
    std::string out;
    if (built.model.KSTAGE == 0 && built.model.transient)
        out += steady_to_transient(built, *built.model.transient);
    for (const StageChange& c : built.model.stages) out += transient_stage(built, c);
    // A blank continuation record ends the analysis; the second one covers the
    // final steady stage of an analysis "transient-then-steady".
    return out + "\n\n";
}

} // namespace build
