/*
 * Writes one Tecplot finite-element zone in point layout per step: a title line with the step time
 * and the padded run title, the variable names, and a zone line with the node and element counts.
 * Each node then gets a line of coordinates, pressure head, total head, averaged nodal velocities
 * and speed, and each active element a line of four corners.
 */
#include "converter/tecplot.hpp"

#include "common/results/mesh_queries.hpp"
#include "converter/title.hpp"

namespace conv {

namespace {

void write_zone_head(rec::OutChannel& out, const results::Header& h, const results::Step& s,
                     int NE) {
    static const rec::Layout kTitle =
        rec::parse_layout(R"('TITTLE = "TIME=', 1PE12.4, ' ', A80, '"')");
    static const rec::Layout kVariables =
        rec::parse_layout(R"('VARIABLES = "X","Y","P","H","VX","VY","V"')");
    static const rec::Layout kZone =
        rec::parse_layout("'ZONE N= ', I5, ', E= ', I5, ', F=FEPOINT'");
    rec::write(out, kTitle, {s.TIME, title80(h.title)});
    rec::write(out, kVariables, {});
    rec::write(out, kZone, {h.NUMNP, NE});
}

} // namespace

void write_tecplot_zone(rec::OutChannel& out, const results::Header& h, const results::Step& s,
                        NodeVelocity& nv) {
    static const rec::Layout kNode = rec::parse_layout("1PE12.4, 6(',', 1PE12.4)");
    static const rec::Layout kElement = rec::parse_layout("I5, 3(',', I5)");
    // The zone's element count counts active elements only, matching the element lines written
    // below.
    write_zone_head(out, h, s, results::count_active(h));
    average_active(h, s, nv);
    for (int i = 1; i <= h.NUMNP; ++i) {
        const double H = results::total_head(h, s, i);
        rec::write(out, kNode,
                   {h.X[i], h.Y[i], s.P[i], H, nv.VXN[i], nv.VYN[i], speed(nv.VXN[i], nv.VYN[i])});
    }
    for (int e = 1; e <= h.NUMEL; ++e) {
        const auto& k = h.KX[e];
        if (results::is_active(k)) rec::write(out, kElement, {k[0], k[1], k[2], k[3]});
    }
}

} // namespace conv
