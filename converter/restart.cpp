/*
 * Writes one restart block: a time line, then one comma-separated line for each node from 1 to
 * NUMNP.
 */
#include "converter/restart.hpp"

namespace conv {

void write_restart_block(rec::OutChannel& out, const results::Header& h, const results::Step& s,
                         int IHEAD) {
    static const rec::Layout kNode = rec::parse_layout("I5, ',', I5, 4(',', 1PE12.4)");
    rec::write_free(out, {" LA,TIME ", s.ISTEP, s.TIME});
    const double style = IHEAD;
    for (int i = 1; i <= h.NUMNP; ++i) {
        // IHEAD 1 adds the elevation Y to the pressure head P; IHEAD 0 leaves P unchanged.
        const double head = s.P[i] + style * h.Y[i];
        rec::write(out, kNode, {i, s.KODE[i], h.X[i], h.Y[i], head, s.Q[i]});
    }
}

} // namespace conv
