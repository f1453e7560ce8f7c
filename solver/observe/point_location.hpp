#pragma once
// The element that holds a point, and the weights of its corners that
// interpolate a nodal value there: barycentric in a triangle, bilinear in a
// quadrilateral (its local coordinates found by Newton's method).
#include "solver/input/mesh.hpp"

#include <array>

namespace obs {

struct PointWeights {
    int element = 0; // 0: no element holds the point
    int count = 0;   // corners used
    std::array<int, 4> nodes{};
    std::array<double, 4> weights{};
};

// Weights of `element` at (x, y), with element = 0 when the point lies
// outside it (beyond a tolerance of 1e-9 of the element's size).
PointWeights weights_in(const seep::Mesh& mesh, int element, double x, double y);

// The first element (in number order) that holds the point.
PointWeights locate_point(const seep::Mesh& mesh, double x, double y);

// A node's own value: weight 1 on the node, in the first element that has it
// as a corner (whose material a moisture content is read from).
PointWeights at_node(const seep::Mesh& mesh, int node);

// sum of weight x value.
template <class Values> double interpolate(const PointWeights& w, const Values& v) {
    double sum = 0.0;
    for (int a = 0; a < w.count; ++a) sum += w.weights[a] * v[w.nodes[a]];
    return sum;
}

} // namespace obs
