/*
 * Spreads element velocities onto nodes. Each element's velocity is summed into its corners and NC
 * counts the contributions, then each sum is divided by its node's count. Both averagings reset
 * the arrays first, so results from an earlier step never carry over.
 */
#include "converter/averaging.hpp"

#include "common/results/mesh_queries.hpp"

#include <cmath>

namespace conv {

namespace {

// Sized like the node coordinates, which reach every corner number.
void reset(const results::Header& h, NodeVelocity& nv) {
    nv.VXN.assign(h.X.size(), 0.0);
    nv.VYN.assign(h.X.size(), 0.0);
    nv.NC.assign(h.X.size(), 0);
}

void add(NodeVelocity& nv, int n, double vx, double vy) {
    nv.NC[n] += 1;
    nv.VXN[n] += vx;
    nv.VYN[n] += vy;
}

void divide(int NUMNP, NodeVelocity& nv) {
    for (int i = 1; i <= NUMNP; ++i) {
        // A node that no element reaches keeps zero instead of being divided by a zero count.
        if (nv.NC[i] > 0) {
            nv.VXN[i] /= nv.NC[i];
            nv.VYN[i] /= nv.NC[i];
        }
    }
}

} // namespace

void average_active(const results::Header& h, const results::Step& s, NodeVelocity& nv) {
    reset(h, nv);
    for (int e = 1; e <= h.NUMEL; ++e) {
        const auto& k = h.KX[e];
        if (!results::is_active(k)) continue;
        const int corners = results::corner_count(k);
        // Only the first corner_count entries contribute; e.g. a node shared by two active
        // elements with VX 1 and 3 ends with VXN 2.
        for (int c = 0; c < corners; ++c) add(nv, k[c], s.VX[e], s.VY[e]);
    }
    divide(h.NUMNP, nv);
}

void average_femap(const results::Header& h, const results::Step& s, NodeVelocity& nv) {
    reset(h, nv);
    for (int e = 1; e <= h.NUMEL; ++e) {
        const auto& k = h.KX[e];
        for (int c = 0; c < 4; ++c) {
            if (k[c] != 0) add(nv, k[c], s.VX[e], s.VY[e]);
        }
    }
    divide(h.NUMNP, nv);
}

double speed(double vx, double vy) {
    return std::sqrt(vx * vx + vy * vy);
}

} // namespace conv
