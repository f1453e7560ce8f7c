/*
 * Reads a finished 2-D mesh into the builder's Mesh, from a .msh file or from a .geo file that
 * GeoMesh first meshes in a child process. read_mesh starts gmsh's library, clears any earlier
 * model and opens the mesh. It then refuses surfaces in no physical surface and reads the physical
 * surfaces into elements, numbering nodes as they are first met. Next it renumbers those nodes
 * into gmsh's tag order, fills their coordinates and reads the physical curves and points. Each
 * gmsh step runs inside checked, so a thrown exception or a logged gmsh error ends the build with
 * the file's path in the message.
 */
#include "builder/mesh.hpp"

#include "builder/geo_mesher.hpp"
#include "common/app/failure.hpp"

#include <algorithm>
#include <filesystem>
#include <gmsh.h>
#include <memory>
#include <new>
#include <unordered_map>

namespace build {

namespace {

constexpr int kTriangle = 2, kQuadrangle = 3; // gmsh's first-order element types

// Every message starts with the path, and every failure raised here carries status kBadInput.
[[noreturn]] void fail(const std::string& path, const std::string& what) {
    throw app::Failure(app::kBadInput, path + ": " + what);
}

// Runs one gmsh call; an exception or a logged error ends the build.
template <class Call> void checked(const std::string& path, Call call) {
    try {
        call();
    } catch (const app::Failure&) {
        throw;
    } catch (const std::bad_alloc&) {
        throw app::Failure(app::kNoStorage, path + ": out of memory reading the mesh");
    } catch (...) {
        // gmsh's logged line, when there is one, says more than the exception does, so it becomes
        // the message.
        const std::string e = logged_error();
        fail(path, e.empty() ? "gmsh could not read the file" : e);
    }
    // A call that returns normally can still have logged an error. Reading the log also empties
    // it, so the next checked call sees only its own errors.
    if (const std::string e = logged_error(); !e.empty()) fail(path, e);
}

// A surface outside every physical surface would be left out of the model,
// a hole in it that nothing else reveals.
void refuse_unnamed_surfaces(const std::string& path) {
    gmsh::vectorpair surfaces;
    gmsh::model::getEntities(surfaces, 2);
    std::string unnamed;
    for (const auto& [dim, tag] : surfaces) {
        std::vector<int> groups;
        gmsh::model::getPhysicalGroupsForEntity(dim, tag, groups);
        // Tags are joined by commas, e.g. "3, 7", and the same list is reused in the suggested
        // Physical Surface line.
        if (groups.empty()) unnamed += (unnamed.empty() ? "" : ", ") + std::to_string(tag);
    }
    if (!unnamed.empty())
        fail(path, "surface " + unnamed +
                       " belongs to no physical surface and would be left out of the model: "
                       "add it to one, e.g. Physical Surface(\"NAME\") = {" +
                       unnamed + "};");
}

std::string group_name(int dim, int tag) {
    std::string name;
    gmsh::model::getPhysicalName(dim, tag, name);
    // A physical group with no name is known by its tag number, e.g. "5".
    return name.empty() ? std::to_string(tag) : name;
}

// Gives each gmsh node tag met in an element a dense index, in order of first use. For example,
// tags 17, 5, 17 get indices 0, 1, 0, leaving tags = {17, 5}.
struct NodeTable {
    std::unordered_map<std::size_t, int> index; // gmsh tag -> node index
    std::vector<std::size_t> tags;              // node index -> gmsh tag
    int of(std::size_t tag) {
        // try_emplace keeps an existing entry, so a tag seen before returns its first index and is
        // not appended again.
        auto [it, added] = index.try_emplace(tag, static_cast<int>(tags.size()));
        if (added) tags.push_back(tag);
        return it->second;
    }
};

void check_element_type(const std::string& path, int type) {
    if (type == kTriangle || type == kQuadrangle) return;
    std::string name;
    int dim = 0, order = 0, count = 0, primary = 0;
    std::vector<double> local;
    gmsh::model::mesh::getElementProperties(type, name, dim, order, count, local, primary);
    // Only types other than the two first-order ones get here, so gmsh's properties decide which
    // message fits: a higher order or a wrong shape.
    if (order > 1)
        fail(path, "second-order elements (" + name +
                       ") are not supported: mesh with Mesh.ElementOrder = 1");
    fail(path, "element type " + name + " is not a triangle or a quadrangle");
}

void read_surfaces(const std::string& path, Mesh& mesh, NodeTable& nodes) {
    gmsh::vectorpair groups;
    gmsh::model::getPhysicalGroups(groups, 2);
    if (groups.empty()) fail(path, "no physical surface: name the material regions");
    std::map<int, std::string> owner; // surface entity -> its physical surface
    for (const auto& [dim, tag] : groups) {
        // A material index is the group's position in mesh.surfaces, in the order gmsh lists its
        // physical surfaces.
        const int material = static_cast<int>(mesh.surfaces.size());
        const std::string name = group_name(dim, tag);
        mesh.surfaces.push_back(name);
        std::vector<int> entities;
        gmsh::model::getEntitiesForPhysicalGroup(dim, tag, entities);
        for (int entity : entities) {
            // The owner map is keyed by surface entity, so a second group claiming the same entity
            // is caught here with both names.
            if (auto [it, added] = owner.try_emplace(entity, name); !added)
                fail(path, "surface " + std::to_string(entity) + " is in two physical surfaces, '" +
                               it->second + "' and '" + name + "'");
            std::vector<int> types;
            std::vector<std::vector<std::size_t>> element_tags, node_tags;
            gmsh::model::mesh::getElements(types, element_tags, node_tags, 2, entity);
            for (std::size_t t = 0; t < types.size(); ++t) {
                check_element_type(path, types[t]);
                // node_tags[t] is flat: element e's corners are at e*count through
                // e*count+count-1. For example, the third triangle (e = 2) takes entries 6, 7 and
                // 8.
                const int count = types[t] == kTriangle ? 3 : 4;
                for (std::size_t e = 0; e < element_tags[t].size(); ++e) {
                    MeshElement el;
                    el.count = count;
                    el.material = material;
                    for (int k = 0; k < count; ++k)
                        el.corners[k] = nodes.of(node_tags[t][e * count + k]);
                    mesh.elements.push_back(el);
                }
            }
        }
    }
    // Physical surfaces can exist and still hold only unmeshed entities.
    if (mesh.elements.empty()) fail(path, "the physical surfaces hold no element");
}

// Curves and points: their nodes among the element nodes (a node that no
// element uses is left out, so a group of such nodes ends up empty).
void read_boundary_groups(Mesh& mesh, const NodeTable& nodes) {
    gmsh::vectorpair groups;
    gmsh::model::getPhysicalGroups(groups);
    for (const auto& [dim, tag] : groups) {
        // Only curves (dim 1) and points (dim 0) become boundary groups; surfaces were read as
        // materials.
        if (dim > 1) continue;
        MeshGroup& g = mesh.groups[group_name(dim, tag)];
        g.dim = dim;
        std::vector<int> entities;
        gmsh::model::getEntitiesForPhysicalGroup(dim, tag, entities);
        for (int entity : entities) {
            std::vector<std::size_t> tags;
            std::vector<double> coord, param;
            // includeBoundary is true, so a curve's end-point nodes are part of the curve's nodes.
            gmsh::model::mesh::getNodes(tags, coord, param, dim, entity, true, false);
            for (std::size_t t : tags)
                if (auto it = nodes.index.find(t); it != nodes.index.end())
                    g.nodes.push_back(it->second);
            if (dim != 1) continue;
            std::vector<int> types;
            std::vector<std::vector<std::size_t>> element_tags, node_tags;
            gmsh::model::mesh::getElements(types, element_tags, node_tags, 1, entity);
            for (std::size_t t = 0; t < types.size(); ++t) {
                if (types[t] != 1) continue; // 2-node lines; higher orders are refused above
                // Line elements come as node pairs, so the loop steps by two; the e + 1 bound
                // stops before an unpaired last tag.
                for (std::size_t e = 0; e + 1 < node_tags[t].size(); e += 2) {
                    auto a = nodes.index.find(node_tags[t][e]);
                    auto b = nodes.index.find(node_tags[t][e + 1]);
                    // A segment is kept only when both of its ends are element nodes.
                    if (a != nodes.index.end() && b != nodes.index.end())
                        g.segments.push_back({a->second, b->second});
                }
            }
        }
        // Neighbouring entities share end nodes, so sorting and then unique leaves each node
        // listed once.
        std::sort(g.nodes.begin(), g.nodes.end());
        g.nodes.erase(std::unique(g.nodes.begin(), g.nodes.end()), g.nodes.end());
    }
}

void read_coordinates(const std::string& path, Mesh& mesh, const NodeTable& nodes) {
    std::vector<std::size_t> tags;
    std::vector<double> coord, param;
    // Every node of the model (dim -1, tag -1); nodes no element uses are skipped just below.
    gmsh::model::mesh::getNodes(tags, coord, param, -1, -1, false, false);
    const int n = static_cast<int>(nodes.tags.size());
    // Sized to the node table, so every index that NodeTable handed out has a slot.
    mesh.x.assign(n, 0.0);
    mesh.y.assign(n, 0.0);
    for (std::size_t i = 0; i < tags.size(); ++i) {
        auto it = nodes.index.find(tags[i]);
        if (it == nodes.index.end()) continue;
        // The mesh must lie in the xy-plane; any z other than exactly 0 fails.
        if (coord[3 * i + 2] != 0.0)
            fail(path, "node " + std::to_string(tags[i]) + " is not in the plane z = 0");
        mesh.x[it->second] = coord[3 * i];
        mesh.y[it->second] = coord[3 * i + 1];
    }
}

// Node indices follow gmsh's node tags, so that the numbering written without
// renumbering is gmsh's own.
void in_tag_order(Mesh& mesh, NodeTable& nodes) {
    // Example: tags {17, 5} sort to {5, 17}. Tag 5, old index 1, gets moved[1] = 0, and tag 17
    // gets moved[0] = 1. Element corners are then remapped through moved. This must run before
    // coordinates and groups are read, since those look nodes up through index.
    std::vector<std::size_t> sorted = nodes.tags;
    std::sort(sorted.begin(), sorted.end());
    std::vector<int> moved(sorted.size());
    for (std::size_t i = 0; i < sorted.size(); ++i) {
        const int old = nodes.index[sorted[i]];
        moved[old] = static_cast<int>(i);
        nodes.index[sorted[i]] = static_cast<int>(i);
    }
    nodes.tags = sorted;
    for (MeshElement& e : mesh.elements)
        for (int k = 0; k < e.count; ++k) e.corners[k] = moved[e.corners[k]];
}

} // namespace

Mesh read_mesh(const std::string& path, const std::map<std::string, double>& constants) {
    namespace fs = std::filesystem;
    if (!fs::is_regular_file(path)) fail(path, "no such mesh file");
    const std::string ext = fs::path(path).extension().string();
    if (ext != ".msh" && ext != ".geo") fail(path, "a mesh is a .msh or a .geo file");
    // A .geo is meshed apart; its mesh is then read like any .msh file.
    std::unique_ptr<GeoMesh> meshed;
    if (ext == ".geo") meshed = std::make_unique<GeoMesh>(path, constants);
    // Called without constants, so a library that is already running is not restarted.
    start_gmsh();
    // Drops any model left in this process's gmsh by an earlier open.
    checked(path, [] { gmsh::clear(); });
    checked(path, [&] { gmsh::open(meshed ? meshed->msh() : path); });
    checked(path, [&] { refuse_unnamed_surfaces(path); });
    Mesh mesh;
    NodeTable nodes;
    checked(path, [&] { read_surfaces(path, mesh, nodes); });
    in_tag_order(mesh, nodes);
    checked(path, [&] { read_coordinates(path, mesh, nodes); });
    checked(path, [&] { read_boundary_groups(mesh, nodes); });
    return mesh;
}

} // namespace build
