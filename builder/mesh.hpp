#pragma once
// The mesh as the builder keeps it: nodes numbered from 0 in the order of the
// source mesh, elements with their corners, and the physical groups by name.
#include <array>
#include <map>
#include <string>
#include <vector>

namespace build {

struct MeshElement {
    std::array<int, 4> corners{}; // node indices; a triangle uses the first three
    int count = 3;                // 3 or 4 corners
    int material = 0;             // index into Mesh::surfaces
};

// A physical curve or point: its nodes and, for a curve, its line segments.
struct MeshGroup {
    int dim = 1;
    std::vector<int> nodes;                   // distinct node indices
    std::vector<std::array<int, 2>> segments; // curve segments (node index pairs)
};

struct Mesh {
    std::vector<double> x, y;
    std::vector<MeshElement> elements;
    std::vector<std::string> surfaces;       // physical surface names, by material index
    std::map<std::string, MeshGroup> groups; // physical curves and points by name
    int nodes() const { return static_cast<int>(x.size()); }
};

// Step 2: reads a .msh file (formats 2 and 4, ASCII or binary) or meshes a
// .geo file, with the numbers of `constants` set before gmsh reads it,
// through gmsh's own library. Failures end the build (status 2).
Mesh read_mesh(const std::string& path, const std::map<std::string, double>& constants = {});

} // namespace build
