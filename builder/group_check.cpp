/*
 * Collects every group name the model uses, from its boundaries and from the heads and free groups
 * of the transient switch and of each later stage. It then adds a warning to the model for each
 * physical curve or point of the mesh that is not among them. Names are matched exactly, as
 * std::set keys.
 */
#include "builder/group_check.hpp"

#include <set>

namespace build {

namespace {

void add_stage_groups(const StageChange& s, std::set<std::string>& used) {
    for (const auto& [group, head] : s.heads) used.insert(group);
    used.insert(s.free.begin(), s.free.end());
}

} // namespace

void note_unused_groups(const Mesh& mesh, Model& m) {
    std::set<std::string> used;
    for (const Boundary& b : m.boundaries) used.insert(b.group);
    // transient is optional; it is present only when the model has a switch to a transient stage.
    if (m.transient) add_stage_groups(*m.transient, used);
    for (const StageChange& s : m.stages) add_stage_groups(s, used);
    for (const auto& [name, group] : mesh.groups) {
        if (used.count(name)) continue;
        // dim 0 is called a point; any other dim is called a curve.
        m.warnings.push_back(m.path + ": the physical " + (group.dim == 0 ? "point" : "curve") +
                             " '" + name + "' of " + m.mesh + " has no [boundaries." + name +
                             "] table; its nodes stay no-flow");
    }
}

} // namespace build
