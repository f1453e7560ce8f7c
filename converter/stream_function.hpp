#pragma once
// The stream function of a steady step, for drawing flow lines: its contours
// bound channels of equal discharge. Along the boundary it is the running sum
// of the nodal discharges (each node's discharge spread over its boundary
// edges that carry flow), so its range is the discharge through the section
// and it is constant along every boundary that carries none. Inside, it is the
// field whose gradient fits the rotated element velocities, grad psi =
// (-vy, vx), in the least-squares sense: a Poisson problem on the triangles of
// the saturated elements (every corner at a pressure head of 0 or more) with
// the boundary values fixed. Only there is an element's velocity the Darcy
// flux whatever the run's velocity switch: elsewhere the solver may have
// divided it by a water content, which bent the earth dam's flow lines by a
// quarter of the discharge. The field is therefore defined over the wetted
// region only (NaN at the other nodes); the matrix is factored again only
// when the wetted region changes. A uniform flow is reproduced exactly. In an axisymmetric section
// it is the Stokes stream function, whose gradient is 2 pi r (-vz, vr), so that its range is the
// discharge around the axis, as the nodal discharges give it.
//
// A step has none when it is not steady, when the soil surface takes rain or
// evaporation, or when a node inside the region takes a discharge (a well or
// source): flow lines cannot then bound channels of a constant discharge.
#include "converter/boundary_loops.hpp"
#include "converter/spd_factor.hpp"

#include "common/results/results_file.hpp"

#include <string>
#include <vector>

namespace conv {

// The field's name in the ParaView output.
inline constexpr const char* kStreamFunctionName = "stream_function";

enum class SectionKind { plane, axisymmetric };

struct StreamValues {
    std::vector<double> psi; // 1-based like the node arrays; NaN at a node of no active element
    double discharge = 0.0;  // the inflow through the boundary
    std::string absent;      // why the step has no stream function; empty when psi holds it
};

class StreamFunction {
  public:
    explicit StreamFunction(SectionKind kind) : kind_(kind) {}
    // The mesh is taken in at the first steady step, so that a conversion
    // of nonsteady steps pays nothing for it.
    void evaluate(const results::Header& h, const results::Step& s, StreamValues& out);

  private:
    struct Triangle {
        std::array<int, 3> node;
        int element;
        std::array<double, 3> bx, by; // gradients of the corner basis functions
        double area, scale;           // scale: 1, or 2 pi r at the centroid
    };
    struct OuterLoop {
        std::vector<int> nodes;
        std::vector<double> length; // of the edge from node k to node k + 1
    };

    void take_mesh(const results::Header& h);
    std::string why_not(const results::Step& s) const;
    std::vector<bool> wet_triangles(const results::Header& h, const results::Step& s) const;
    bool factored(std::vector<bool>&& wet);
    double boundary_values(const OuterLoop& loop, const results::Step& s, std::vector<double>& psi);
    void solve_inside(const results::Step& s, std::vector<double>& psi);

    SectionKind kind_;
    bool have_mesh_ = false;
    std::vector<Triangle> triangles_;
    std::vector<OuterLoop> outer_;
    std::vector<bool> used_, on_boundary_, fixed_;
    // Of the wetted region whose matrix is factored: its triangles, its nodes,
    // and each node's place among the unknowns (-1 at a fixed or dry node).
    std::vector<bool> wet_, fitted_;
    std::vector<int> free_index_;
    int unknowns_ = 0;
    bool have_factor_ = false, factor_ok_ = false;
    SpdFactor factor_;
    std::vector<double> rhs_;
};

} // namespace conv
