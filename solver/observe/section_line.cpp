/*
 * Cuts a polyline into per-element pieces. For each segment, add_segment skips elements whose
 * padded box misses it and clips the segment against each remaining element's sides to get a span
 * of the parameter t. It then cuts at every span end and gives each stretch between cuts to the
 * elements whose span covers its middle, splitting its length equally among them. section_pieces
 * runs this segment by segment.
 */
#include "solver/observe/section_line.hpp"

#include <algorithm>
#include <cmath>

namespace obs {

namespace {

using Point = std::array<double, 2>;

struct Span {
    double t0 = 0.0, t1 = 0.0; // along the segment, 0 at its start, 1 at its end
    int element = 0;
};

// The part of the segment a -> b inside the convex element (Cyrus-Beck);
// t0 >= t1 when it misses it.
Span clip(const seep::Mesh& mesh, int e, const Point& a, const Point& b) {
    const auto& kx = mesh.KX[e];
    const int n = seep::corner_count(kx);
    double area2 = 0.0;
    for (int k = 0; k < n; ++k) {
        const int p = kx[k], q = kx[(k + 1) % n];
        area2 += mesh.X[p] * mesh.Y[q] - mesh.X[q] * mesh.Y[p];
    }
    // The sign of twice the signed area gives the corner order, so the normals point inward either
    // way.
    const double turn = area2 >= 0.0 ? 1.0 : -1.0; // corners counterclockwise or not
    Span s{0.0, 1.0, e};
    const double dx = b[0] - a[0], dy = b[1] - a[1];
    for (int k = 0; k < n; ++k) {
        const int p = kx[k], q = kx[(k + 1) % n];
        // inward normal of the side p -> q
        const double nx = -(mesh.Y[q] - mesh.Y[p]) * turn, ny = (mesh.X[q] - mesh.X[p]) * turn;
        const double scale = std::hypot(nx, ny);
        // A zero-length side, such as one between repeated corners, has no normal and is skipped.
        if (scale == 0.0) continue;
        const double start = ((a[0] - mesh.X[p]) * nx + (a[1] - mesh.Y[p]) * ny) / scale;
        const double rate = (dx * nx + dy * ny) / scale;
        const double tolerance = 1e-12 * scale;
        // A segment parallel to a side either lies wholly outside it, which empties the span, or
        // leaves the span unchanged.
        if (std::abs(rate) <= 1e-15 * scale) {
            if (start < -tolerance) return {1.0, 0.0, e}; // parallel, outside
            continue;
        }
        // Entering raises t0 and leaving lowers t1. The tolerance widens the element slightly, so
        // a segment lying along a side still gets a positive span.
        const double t = -(start + tolerance) / rate;
        if (rate > 0)
            s.t0 = std::max(s.t0, t);
        else
            s.t1 = std::min(s.t1, t);
    }
    return s;
}

bool box_misses(const seep::Mesh& mesh, int e, const Point& a, const Point& b) {
    const auto& kx = mesh.KX[e];
    double xlo = mesh.X[kx[0]], xhi = xlo, ylo = mesh.Y[kx[0]], yhi = ylo;
    for (int k = 1; k < 4; ++k) {
        xlo = std::min(xlo, mesh.X[kx[k]]);
        xhi = std::max(xhi, mesh.X[kx[k]]);
        ylo = std::min(ylo, mesh.Y[kx[k]]);
        yhi = std::max(yhi, mesh.Y[kx[k]]);
    }
    // Padded by 1e-9 of the box's larger side, like the point search.
    const double pad = 1e-9 * std::max(xhi - xlo, yhi - ylo);
    return std::max(a[0], b[0]) < xlo - pad || std::min(a[0], b[0]) > xhi + pad ||
           std::max(a[1], b[1]) < ylo - pad || std::min(a[1], b[1]) > yhi + pad;
}

// The segment's pieces: between every two successive ends of the spans, the
// elements whose span holds the stretch share it equally.
void add_segment(const seep::Mesh& mesh, const Point& a, const Point& b,
                 std::vector<LinePiece>& out) {
    std::vector<Span> spans;
    for (int e = 1; e <= mesh.NUMEL; ++e) {
        if (box_misses(mesh, e, a, b)) continue;
        const Span s = clip(mesh, e, a, b);
        if (s.t1 > s.t0) spans.push_back(s);
    }
    std::vector<double> cuts;
    for (const Span& s : spans) cuts.insert(cuts.end(), {s.t0, s.t1});
    // A segment along a side shared by elements 3 and 4 has about the span [0, 1] in both. The
    // stretch's middle lies in both, so each gets a piece of half the length.
    std::sort(cuts.begin(), cuts.end());
    const double dx = b[0] - a[0], dy = b[1] - a[1], length = std::hypot(dx, dy);
    for (std::size_t k = 1; k < cuts.size(); ++k) {
        const double t0 = cuts[k - 1], t1 = cuts[k];
        if (t1 <= t0) continue;
        const double middle = 0.5 * (t0 + t1);
        std::vector<int> holders;
        for (const Span& s : spans)
            if (s.t0 <= middle && middle <= s.t1) holders.push_back(s.element);
        for (int e : holders)
            out.push_back({e, (t1 - t0) * length / static_cast<double>(holders.size()), dy / length,
                           -dx / length, a[0] + middle * dx});
    }
}

} // namespace

std::vector<LinePiece> section_pieces(const seep::Mesh& mesh, const std::vector<Point>& line) {
    std::vector<LinePiece> out;
    // A line of fewer than two points gives no pieces.
    for (std::size_t k = 1; k < line.size(); ++k) add_segment(mesh, line[k - 1], line[k], out);
    return out;
}

} // namespace obs
