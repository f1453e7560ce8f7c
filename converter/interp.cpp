#include "converter/interp.hpp"

#include "common/results/mesh_queries.hpp"

#include <string>

namespace conv {

Points read_points(rec::InFile& in) {
    Points pts;
    const rec::Fields n = rec::read_free(in, "I");
    if (n.i(0) < 0) rec::reject(in, n[0], "the number of points is negative");
    pts.NPT = n.i(0);
    // The arrays grow with the pairs actually read, so a count far beyond the
    // file's contents ends on the missing pair instead of a huge allocation.
    pts.XP.assign(1, 0.0);
    pts.YP.assign(1, 0.0);
    for (int k = 1; k <= pts.NPT; ++k) {
        const rec::Fields xy = rec::read_free(in, "RR");
        pts.XP.push_back(xy.r(0));
        pts.YP.push_back(xy.r(1));
    }
    const std::size_t size = pts.XP.size();
    pts.IA.assign(size, 0);
    pts.IB.assign(size, 0);
    pts.IC.assign(size, 0);
    pts.WA.assign(size, 0.0);
    pts.WB.assign(size, 0.0);
    pts.WC.assign(size, 0.0);
    return pts;
}

namespace {

// Tries triangle (A, B, C) for point k; true when it holds the point.
bool try_triangle(const results::Header& h, Points& pts, int k, int A, int B, int C) {
    const double xp = pts.XP[k], yp = pts.YP[k];
    const double x1 = h.X[A], y1 = h.Y[A];
    const double xB = h.X[B], yB = h.Y[B];
    const double xC = h.X[C], yC = h.Y[C];
    const double W = ((xB - x1) * (yC - y1) - (y1 - yB) * (x1 - xC)) / 2;
    // A flat triangle has no interior and its weights would be undefined.
    if (W == 0.0) return false;
    const double U = ((yB - yp) * (xp - xC) - (yC - yp) * (xp - xB)) / 2;
    const double V = ((yp - y1) * (xp - xC) - (yC - yp) * (x1 - xp)) / 2;
    const double S = ((x1 - xp) * (yB - yp) - (yp - y1) * (xp - xB)) / 2;
    if (!(U >= 0.0 && V >= 0.0 && S >= 0.0)) return false;
    pts.IA[k] = A;
    pts.IB[k] = B;
    pts.IC[k] = C;
    pts.WA[k] = U / W;
    pts.WB[k] = V / W;
    pts.WC[k] = S / W;
    return true;
}

// Each element is fanned from its first corner; the first accepting triangle wins.
void locate_point(const results::Header& h, Points& pts, int k) {
    for (int e = 1; e <= h.NUMEL; ++e) {
        const auto& c = h.KX[e];
        const bool triangle = c[2] == c[3] || c[3] == 0;
        if (try_triangle(h, pts, k, c[0], c[1], c[2])) return;
        if (!triangle && try_triangle(h, pts, k, c[0], c[2], c[3])) return;
    }
}

} // namespace

void locate_points(const results::Header& h, Points& pts) {
    for (int k = 1; k <= pts.NPT; ++k) locate_point(h, pts, k);
}

void write_points(rec::OutChannel& out, const results::Header& h, const results::Step& s,
                  const Points& pts) {
    static const rec::Layout kPoint =
        rec::parse_layout("E14.5, ',', E14.5, ',', E14.5, ',', E14.5");
    rec::write_free(out, {"TIME,", s.TIME});
    rec::write_free(out, {"        X,             Y,             H,             P"});
    for (int k = 1; k <= pts.NPT; ++k) {
        double H = 0.0;
        if (pts.IA[k] != 0) {
            const int a = pts.IA[k], b = pts.IB[k], c = pts.IC[k];
            H = pts.WA[k] * results::total_head(h, s, a) +
                pts.WB[k] * results::total_head(h, s, b) + pts.WC[k] * results::total_head(h, s, c);
        }
        rec::write(out, kPoint, {pts.XP[k], pts.YP[k], H, H - pts.YP[k]});
    }
}

} // namespace conv
