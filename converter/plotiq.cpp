/*
 * Writes one block per step: a time line, the model title, and a zone line with the node count,
 * active element count and largest material number. Node lines follow, carrying heads, the
 * averaged node velocities, their speed and Q, and then element lines for active elements with
 * corners, material, centroid and velocity. write_plotiq_block averages the velocities before the
 * node lines read nv.
 */
#include "converter/plotiq.hpp"

#include "common/results/mesh_queries.hpp"
#include "converter/title.hpp"

#include <algorithm>

namespace conv {

namespace {

void write_block_head(rec::OutChannel& out, const results::Header& h, const results::Step& s) {
    static const rec::Layout kTime = rec::parse_layout("'TIME=', 1PE12.4");
    static const rec::Layout kTitle = rec::parse_layout(R"('TITTLE= "', A80, '"')");
    static const rec::Layout kZone =
        rec::parse_layout("'ZONE N= ', I5, ', E= ', I5, ', M=', I5, ',NV= 6 ,EV= 5'");
    // NE counts only the active elements written below, while MMAX ranges over all elements.
    int NE = 0;
    int MMAX = 0;
    for (int e = 1; e <= h.NUMEL; ++e) {
        if (results::is_active(h.KX[e])) ++NE;
        MMAX = std::max(MMAX, h.KX[e][4]);
    }
    rec::write(out, kTime, {s.TIME});
    rec::write(out, kTitle, {title80(h.title)});
    rec::write(out, kZone, {h.NUMNP, NE, MMAX});
}

void write_nodes(rec::OutChannel& out, const results::Header& h, const results::Step& s,
                 const NodeVelocity& nv) {
    static const rec::Layout kNames =
        rec::parse_layout(R"('NVARIABLES = "SW","X","Y","P","H","VX","VY","V","Q"')");
    // The first column is always written as 0.
    static const rec::Layout kNode = rec::parse_layout("I2, ',', 1PE12.4, 7(',', 1PE12.4)");
    rec::write(out, kNames, {});
    for (int i = 1; i <= h.NUMNP; ++i) {
        const double H = results::total_head(h, s, i);
        rec::write(out, kNode,
                   {0, h.X[i], h.Y[i], s.P[i], H, nv.VXN[i], nv.VYN[i], speed(nv.VXN[i], nv.VYN[i]),
                    s.Q[i]});
    }
}

void write_elements(rec::OutChannel& out, const results::Header& h, const results::Step& s) {
    static const rec::Layout kNames =
        rec::parse_layout(R"('EVARIABLES = "SW","I","J","K","L","P","X","Y","VX","VY","V"')");
    // Each element line holds a 0, the four corner slots and material k[4], then the centroid, VX,
    // VY and speed.
    static const rec::Layout kElement = rec::parse_layout("I2, 5(',', I5), 5(',', 1PE12.4)");
    rec::write(out, kNames, {});
    for (int e = 1; e <= h.NUMEL; ++e) {
        const auto& k = h.KX[e];
        if (!results::is_active(k)) continue;
        const int corners = results::corner_count(k);
        // The centroid is the mean of the corners: a triangle at (0,0), (3,0), (0,3) gives (1,1).
        double xc = 0.0;
        double yc = 0.0;
        for (int c = 0; c < corners; ++c) {
            xc += h.X[k[c]];
            yc += h.Y[k[c]];
        }
        xc /= corners;
        yc /= corners;
        rec::write(
            out, kElement,
            {0, k[0], k[1], k[2], k[3], k[4], xc, yc, s.VX[e], s.VY[e], speed(s.VX[e], s.VY[e])});
    }
}

} // namespace

void write_plotiq_block(rec::OutChannel& out, const results::Header& h, const results::Step& s,
                        NodeVelocity& nv) {
    write_block_head(out, h, s);
    // Only the node lines use nv, so the averaging may follow the block head.
    average_active(h, s, nv);
    write_nodes(out, h, s, nv);
    write_elements(out, h, s);
}

} // namespace conv
