/*
 * Builds the observation data for a built mesh and writes it as text beside the output file. Named
 * node sets come from the mesh's groups and element sets from its material surfaces, both
 * renumbered from 1. Budget groups come from the model's boundaries, ranked by boundary strength.
 * The model file is parsed again so its observation tables can be read and resolved against a
 * solver-numbered copy of the mesh. The text goes first to a ".part" file and is renamed into
 * place only after the write succeeded.
 */
#include "builder/observation_writer.hpp"

#include "builder/boundaries.hpp"
#include "common/app/failure.hpp"
#include "common/vocabulary/output_files.hpp"
#include "solver/observe/observation_tables.hpp"
#include "solver/observe/observation_targets.hpp"
#include "solver/observe/observation_text.hpp"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <ostream>

namespace build {

namespace {

std::vector<obs::NamedSet> node_sets(const Mesh& mesh) {
    std::vector<obs::NamedSet> out;
    for (const auto& [name, group] : mesh.groups) {
        std::vector<int> nodes;
        // The solver numbers nodes from 1, so each 0-based mesh index is shifted; a group with no
        // nodes gives no set.
        for (int n : group.nodes) nodes.push_back(n + 1);
        std::sort(nodes.begin(), nodes.end());
        if (!nodes.empty()) out.push_back({name, nodes, {}});
    }
    return out;
}

std::vector<obs::NamedSet> element_sets(const Mesh& mesh) {
    std::vector<obs::NamedSet> out;
    // Surface index m is the material number the elements carry. Example: elements 0 and 3 of
    // material 2 make the set named surfaces[2] = {1, 4}.
    for (std::size_t m = 0; m < mesh.surfaces.size(); ++m) {
        std::vector<int> elements;
        for (std::size_t e = 0; e < mesh.elements.size(); ++e)
            if (mesh.elements[e].material == static_cast<int>(m))
                elements.push_back(static_cast<int>(e) + 1);
        if (!elements.empty()) out.push_back({mesh.surfaces[m], elements, {}});
    }
    return out;
}

// In the order in which the boundaries claim a shared node, so that the
// solver, which counts a shared node in the first group listed, counts it
// where its condition comes from.
std::vector<std::string> budget_groups(const Model& model) {
    std::vector<const Boundary*> order;
    for (const Boundary& b : model.boundaries) order.push_back(&b);
    // The stable sort keeps the model's listing order among boundaries of equal strength, and the
    // find below keeps only a group's first, strongest appearance.
    std::stable_sort(order.begin(), order.end(), [](const Boundary* a, const Boundary* b) {
        return boundary_strength(a->kind) > boundary_strength(b->kind);
    });
    std::vector<std::string> out;
    for (const Boundary* b : order)
        if (std::find(out.begin(), out.end(), b->group) == out.end()) out.push_back(b->group);
    return out;
}

// The mesh as the solver numbers it.
seep::Mesh solver_mesh(const Mesh& mesh) {
    seep::Mesh m;
    m.NUMNP = mesh.nodes();
    m.NUMEL = static_cast<int>(mesh.elements.size());
    // The solver's arrays are read from index 1, so a dummy entry at 0 comes before the
    // coordinates and before the connectivity rows.
    m.X.assign(1, 0.0);
    m.Y.assign(1, 0.0);
    m.X.insert(m.X.end(), mesh.x.begin(), mesh.x.end());
    m.Y.insert(m.Y.end(), mesh.y.begin(), mesh.y.end());
    m.KX.assign(1, {});
    for (const MeshElement& e : mesh.elements) {
        std::array<int, 5> kx{};
        // A triangle repeats its last corner in the fourth slot: corners {a, b, c} become {a+1,
        // b+1, c+1, c+1}. The fifth entry is the material, also counted from 1.
        for (int k = 0; k < 4; ++k) kx[k] = e.corners[std::min(k, e.count - 1)] + 1;
        kx[4] = e.material + 1;
        m.KX.push_back(kx);
    }
    return m;
}

obs::ObservationFile observation_file(const Model& model, const Mesh& mesh) {
    obs::ObservationFile f;
    f.path = model.path;
    f.node_sets = node_sets(mesh);
    f.element_sets = element_sets(mesh);
    f.budget_groups = budget_groups(model);
    // the model file was read once already: its syntax is sound
    const toml::table root = toml::parse_file(model.path);
    obs::read_observation_tables(root, f);
    const seep::Mesh numbered = solver_mesh(mesh);
    // Targets are resolved against the 1-based numbering, the same one the data file uses,
    // together with the flow kind IFLOW.
    obs::resolve_targets(f, {numbered, model.IFLOW});
    return f;
}

} // namespace

std::string observation_file_name(const std::string& output_path) {
    // Only the last extension is dropped by stem, and the output path's directory is kept.
    const std::filesystem::path p(output_path);
    return (p.parent_path() /
            (p.stem().string() + std::string(vocabulary::output_files::observation_file)))
        .string();
}

void write_observation_file(const Model& model, const Mesh& mesh, const std::string& output_path,
                            std::ostream& log) {
    const obs::ObservationFile f = observation_file(model, mesh);
    const std::string path = observation_file_name(output_path);
    const std::string text =
        "# Written by seepline_build from " +
        std::filesystem::path(model.path).filename().string() + ": node numbers as in " +
        std::filesystem::path(output_path).filename().string() + "\n" + obs::observation_text(f);
    // Because the text is written to a sibling file and then renamed, a failed write leaves any
    // earlier file at path untouched.
    const std::string partial = path + ".part";
    std::ofstream out(partial, std::ios::binary);
    out << text;
    out.close();
    std::error_code renamed;
    // The rename runs only when every write and the close succeeded, and its error lands in
    // renamed instead of being thrown.
    if (out) std::filesystem::rename(partial, path, renamed);
    if (!out || renamed) {
        // The same error_code is reused here, so removing a partial file that is missing does not
        // throw before the Failure below.
        std::filesystem::remove(partial, renamed);
        throw app::Failure(app::kBadInput, path + ": cannot write the file");
    }
    log << "wrote " << path << " (" << f.node_sets.size() << " node sets, " << f.element_sets.size()
        << " element sets, " << f.observations.size() << " observations)\n";
}

} // namespace build
