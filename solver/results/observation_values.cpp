#include "solver/results/observation_values.hpp"

#include "solver/physics/unsaturated.hpp"
#include "solver/results/head_gradient.hpp"
#include "solver/results/seepage_face.hpp"
#include "solver/results/velocities.hpp"
#include "solver/results/water_table.hpp"

#include <array>
#include <cmath>
#include <cstdio>

namespace seep {

namespace {

using obs::Kind;
using obs::Target;

constexpr double kPi = 3.14159265358979323846;

Cell number(double v) {
    return {Cell::Number, v};
}
Cell whole(int v) {
    return {Cell::Whole, static_cast<double>(v)};
}
Cell maybe(const std::optional<double>& v) {
    return v ? number(*v) : Cell{};
}

double total_head(const ObservedModel& m, int n) {
    return m.c.IFLOW == 0 ? m.st.P[n] : m.st.P[n] + m.mesh.Y[n];
}

// Moisture content of the element's soil at pressure head h: the saturated
// content (the porosity) at h >= 0 or without characteristic tables.
double moisture(const ObservedModel& m, int element, double h) {
    const int mat = element > 0 ? m.mesh.KX[element][4] : 0;
    if (mat < 1 || mat > m.c.NUMMAT) return 0.0;
    const auto um = static_cast<std::size_t>(mat);
    const bool tables = m.c.ITABLE != -1 && um < m.mat.PHTAB.size() && m.mat.PHTAB[um].size() > 0;
    if (h >= 0.0 || !tables) return m.mat.POROSITY[um];
    return interp(m.mat.PHTAB[um].second, m.mat.PHTAB[um].first, h);
}

Cell at_point(const Target& t, const ObservedModel& m) {
    const obs::PointWeights& w = t.at;
    double P = 0.0, head = 0.0;
    for (int a = 0; a < w.count; ++a) {
        P += w.weights[a] * m.st.P[w.nodes[a]];
        head += w.weights[a] * total_head(m, w.nodes[a]);
    }
    if (t.kind == Kind::Head) return number(head);
    if (t.kind == Kind::Pressure) return number(P);
    // moisture: from the soil of the element that holds the point
    const int mat = w.element > 0 ? m.mesh.KX[w.element][4] : 0;
    if (mat < 1 || mat > m.c.NUMMAT) return {};
    const double theta = moisture(m, w.element, P);
    return number(t.kind == Kind::WaterContent ? theta : theta / m.mat.POROSITY[mat]);
}

void flux(const Target& t, const ObservedModel& m, std::vector<Cell>& out) {
    double in = 0.0, outflow = 0.0;
    for (int n : t.nodes) {
        const double q = m.st.Q[n];
        if (q > 0.0) in += q;
        if (q < 0.0) outflow -= q;
    }
    out.insert(out.end(), {number(in), number(outflow), number(in - outflow)});
}

// The mean of the element's corners: where a gradient is reported.
std::array<double, 2> centroid(const Mesh& mesh, int e) {
    const auto& kx = mesh.KX[e];
    const int n = corner_count(kx);
    double x = 0.0, y = 0.0;
    for (int a = 0; a < n; ++a) {
        x += mesh.X[kx[a]] / n;
        y += mesh.Y[kx[a]] / n;
    }
    return {x, y};
}

// An element's number and the place of its centroid.
void element_place(const Mesh& mesh, int e, std::vector<Cell>& out) {
    const auto [x, y] = centroid(mesh, e);
    out.insert(out.end(), {whole(e), number(x), number(y)});
}

void gradient(const Target& t, const ObservedModel& m, std::vector<Cell>& out) {
    double largest = -1.0, upward = 0.0;
    int at_largest = 0, at_upward = 0;
    for (int e : t.elements) {
        const int mat = m.mesh.KX[e][4];
        if (mat < 1 || mat > m.c.NUMMAT) continue;
        const Gradient g = head_gradient(m.mesh, e, m.st.P, m.c.IFLOW);
        const double size = std::hypot(g.dx, g.dy);
        if (size > largest) {
            largest = size;
            at_largest = e;
        }
        if (at_upward == 0 || -g.dy > upward) {
            upward = -g.dy;
            at_upward = e;
        }
    }
    if (at_largest == 0) {
        out.insert(out.end(), 8, Cell{});
        return;
    }
    out.push_back(number(largest));
    element_place(m.mesh, at_largest, out);
    if (m.c.IFLOW == 0) { // no upward in a horizontal plane
        out.insert(out.end(), 4, Cell{});
        return;
    }
    out.push_back(number(upward));
    element_place(m.mesh, at_upward, out);
}

// The mean gradient along the line, positive when the head falls from its
// start to its end, and the safety factor against heave that follows from
// the critical gradient (none when no water moves that way).
void gradient_line(const Target& t, const ObservedModel& m, std::vector<Cell>& out) {
    double from = 0.0, to = 0.0;
    for (int a = 0; a < t.from.count; ++a)
        from += t.from.weights[a] * total_head(m, t.from.nodes[a]);
    for (int a = 0; a < t.to.count; ++a) to += t.to.weights[a] * total_head(m, t.to.nodes[a]);
    const double mean = (from - to) / t.length;
    out.push_back(number(mean));
    out.push_back(t.critical && mean > 0.0 ? number(*t.critical / mean) : Cell{});
}

// The Darcy fluxes of the elements, computed once per row for all section lines.
struct ElementFluxes {
    std::vector<double> x, y;
    void compute(const ObservedModel& m) {
        if (!x.empty()) return;
        Controls darcy = m.c;
        darcy.VELC = 1;
        compute_velocities(m.mesh, m.mat, darcy, m.st.P, x, y);
    }
};

// The flow across the line from its left to its right: the element's Darcy
// flux through each piece, around the axis in axisymmetric runs.
void section_flux(const Target& t, const ObservedModel& m, ElementFluxes& fluxes,
                  std::vector<Cell>& out) {
    fluxes.compute(m);
    const bool around_axis = m.c.IFLOW == 1 || m.c.IFLOW == 3;
    double in = 0.0, outflow = 0.0;
    for (const obs::LinePiece& p : t.pieces) {
        const double width = around_axis ? 2.0 * kPi * p.middle_x * p.length : p.length;
        const double q =
            (fluxes.x[p.element] * p.normal_x + fluxes.y[p.element] * p.normal_y) * width;
        if (q > 0.0) in += q;
        if (q < 0.0) outflow -= q;
    }
    out.insert(out.end(), {number(in), number(outflow), number(in - outflow)});
}

void values(const Target& t, const ObservedModel& m, ElementFluxes& fluxes,
            std::vector<Cell>& out) {
    switch (t.kind) {
    case Kind::Head:
    case Kind::Pressure:
    case Kind::Saturation:
    case Kind::WaterContent:
        out.push_back(at_point(t, m));
        return;
    case Kind::Flux:
        flux(t, m, out);
        return;
    case Kind::WaterTable:
        out.push_back(maybe(water_table(m.mesh, m.st.P, t.x)));
        return;
    case Kind::Gradient:
        gradient(t, m, out);
        return;
    case Kind::GradientLine:
        gradient_line(t, m, out);
        return;
    case Kind::SectionFlux:
        section_flux(t, m, fluxes, out);
        return;
    case Kind::SeepageFace: {
        const FaceState face = seepage_face(m.mesh, {m.st.KODE, m.st.P}, {t.nodes, t.sides});
        out.push_back(maybe(face.exit));
        out.push_back(number(face.length));
        return;
    }
    }
}

// A column that places a value (".max_x") is a length, whatever its kind.
bool is_place(const std::string& ending) {
    const std::size_t n = ending.size();
    return n > 2 && ending[n - 2] == '_' && (ending[n - 1] == 'x' || ending[n - 1] == 'y');
}

Unit unit_of(Kind kind, const std::string& ending) {
    if (is_place(ending)) return Unit::Length;
    switch (kind) {
    case Kind::Head:
    case Kind::Pressure:
    case Kind::WaterTable:
    case Kind::SeepageFace:
        return Unit::Length;
    case Kind::Flux:
    case Kind::SectionFlux:
        return Unit::Rate;
    case Kind::Saturation:
    case Kind::WaterContent:
    case Kind::Gradient:
    case Kind::GradientLine:
        return Unit::None;
    }
    return Unit::None;
}

void names(const Target& t, std::vector<ColumnName>& out) {
    for (const std::string& end : obs::column_endings(t.kind))
        out.push_back({t.name + end, unit_of(t.kind, end)});
}

} // namespace

std::vector<ColumnName> observation_columns(const obs::Targets& targets) {
    std::vector<ColumnName> out;
    for (const Target& t : targets.list) names(t, out);
    return out;
}

std::vector<Cell> observe(const obs::Targets& targets, const ObservedModel& model) {
    std::vector<Cell> out;
    ElementFluxes fluxes;
    for (const Target& t : targets.list) values(t, model, fluxes, out);
    return out;
}

std::string cell_text(const Cell& cell) {
    char text[40] = "";
    if (cell.form == Cell::Number) std::snprintf(text, sizeof text, "%.12e", cell.value);
    if (cell.form == Cell::Whole)
        std::snprintf(text, sizeof text, "%d", static_cast<int>(cell.value));
    return text;
}

} // namespace seep
