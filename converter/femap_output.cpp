// FEMAP output sets: one per selected step, nine vectors each.
#include "converter/femap.hpp"

#include "common/results/mesh_queries.hpp"
#include "converter/femap_blocks.hpp"

#include <cmath>
#include <string_view>
#include <vector>

namespace conv {

// The -1 is written in I5, and the slash starts a new record for the block number in I6.
void open_block(rec::OutChannel& out, int block) {
    static const rec::Layout kOpen = rec::parse_layout("I5, /, I6");
    rec::write(out, kOpen, {-1, block});
}

void close_block(rec::OutChannel& out) {
    static const rec::Layout kClose = rec::parse_layout("I5");
    rec::write(out, kClose, {-1});
}

namespace {

struct VectorInfo {
    std::string_view id; // identifier text after the set number
    std::string_view title;
    std::string_view components; // first component line
    std::string_view type;       // type text after the min/max entities
    bool real8;                  // values written with 8-byte precision
};

// When real8 is false, the value is rounded to 4 bytes before it is written.
rec::Value as_written(double v, bool real8) {
    return real8 ? rec::Value(v) : rec::real4(v);
}

// `values` is 1-based; the extremes are taken in 8-byte precision and the first
// occurrence wins.
void write_vector(rec::OutChannel& out, int ISET, const VectorInfo& vi,
                  const std::vector<double>& values, int count) {
    double vmin = 0.0, vmax = 0.0;
    int imin = 0, imax = 0;
    for (int n = 1; n <= count; ++n) {
        const double v = values[n];
        // The strict comparisons keep the first extreme, so for values 2,5,5 imax is 2. With count
        // 0, all four stay 0.
        if (n == 1 || v < vmin) vmin = v, imin = n;
        if (n == 1 || v > vmax) vmax = v, imax = n;
    }
    // This is the larger absolute extreme: vmin -7 and vmax 3 give 7, and a tie takes |vmax|.
    const double vabs = std::fabs(vmin) > std::fabs(vmax) ? std::fabs(vmin) : std::fabs(vmax);
    rec::write_free(out, {ISET, vi.id});
    rec::write_free(out, {vi.title});
    rec::write_free(out, {rec::real4(vmin), rec::real4(vmax), rec::real4(vabs)});
    rec::write_free(out, {vi.components});
    rec::write_free(out, {"0,0,0,0,0,0,0,0,0,0,"});
    // The entity numbers of the minimum and maximum precede the type text.
    rec::write_free(out, {imin, ",", imax, vi.type});
    rec::write_free(out, {"0,1,1,"});
    // There is one record per entity, and a -1 record with a zero value ends the list.
    for (int n = 1; n <= count; ++n)
        rec::write_free(out, {n, ",", as_written(values[n], vi.real8)});
    rec::write_free(out, {-1, ",", as_written(0.0, vi.real8)});
}

void write_set_title(rec::OutChannel& out, const results::Step& s, int ISET) {
    // TIME is rounded to 4 bytes both in the title and in the time record.
    static const rec::Layout kSetTitle = rec::parse_layout("' T=', 1PE12.4");
    open_block(out, 450);
    rec::write_free(out, {ISET});
    rec::write(out, kSetTitle, {rec::real4(s.TIME)});
    rec::write_free(out, {"0,0,"});
    rec::write_free(out, {rec::real4(s.TIME)});
    rec::write_free(out, {"1,"});
    rec::write_free(out, {"  "});
    close_block(out);
}

void write_node_vectors(rec::OutChannel& out, const results::Header& h, const results::Step& s,
                        int ISET, const NodeVelocity& nv) {
    // The table order matches the write order below, and only the velocity vectors keep 8-byte
    // values.
    static const VectorInfo kInfo[] = {
        {",10,1,", "Total Head", "0,0,0,0,0,0,0,0,0,0,", ",6,7,", false},
        {",11,1,", "Pressure Head", "0,0,0,0,0,0,0,0,0,0,", ",6,7,", false},
        {",12,1,", "Q", "0,0,0,0,0,0,0,0,0,0,", ",6,7,", false},
        {",13,1,", "Velocity(Node)", "14,15,0,0,0,0,0,0,0,0,", ",1,7,", true},
        {",14,1,", "X Velocity(Node)", "14,0,0,0,0,0,0,0,0,0,", ",1,7,", true},
        // 16 in the third place is what FEMAP has always been given here.
        {",15,1,", "Y Velocity(Node)", "0,0,16,0,0,0,0,0,0,0,", ",1,7,", true},
    };
    const int N = h.NUMNP;
    // v serves as scratch space, first for total heads and then for speeds; index 0 stays unused.
    std::vector<double> v(N + 1, 0.0);
    for (int i = 1; i <= N; ++i) v[i] = results::total_head(h, s, i);
    write_vector(out, ISET, kInfo[0], v, N);
    write_vector(out, ISET, kInfo[1], s.P, N);
    write_vector(out, ISET, kInfo[2], s.Q, N);
    // The speeds come from the averaged node velocities that write_femap_set has just filled
    // through average_femap.
    for (int i = 1; i <= N; ++i) v[i] = speed(nv.VXN[i], nv.VYN[i]);
    write_vector(out, ISET, kInfo[3], v, N);
    write_vector(out, ISET, kInfo[4], nv.VXN, N);
    write_vector(out, ISET, kInfo[5], nv.VYN, N);
}

void write_element_vectors(rec::OutChannel& out, const results::Header& h, const results::Step& s,
                           int ISET) {
    static const VectorInfo kInfo[] = {
        {",70010,1,", "Velocity", "70011,70012,0,0,0,0,0,0,0,0,", ",1,8,", false},
        {",70011,1,", "X Velocity", "70011,0,0,0,0,0,0,0,0,0,", ",1,8,", false},
        // names 70013 as its component, as the reading side expects.
        {",70012,1,", "Y Velocity", "70013,0,0,0,0,0,0,0,0,0,", ",1,8,", false},
    };
    const int N = h.NUMEL;
    std::vector<double> v(N + 1, 0.0);
    for (int e = 1; e <= N; ++e) {
        // The components are rounded to float first, so the speed is derived from the same 4-byte
        // values that the X and Y element vectors write.
        const double vx = static_cast<float>(s.VX[e]);
        const double vy = static_cast<float>(s.VY[e]);
        v[e] = speed(vx, vy);
    }
    write_vector(out, ISET, kInfo[0], v, N);
    write_vector(out, ISET, kInfo[1], s.VX, N);
    write_vector(out, ISET, kInfo[2], s.VY, N);
}

} // namespace

void write_femap_set(rec::OutChannel& out, const results::Header& h, const results::Step& s,
                     FemapState& fs, NodeVelocity& nv) {
    // The set number advances first, so the first set is 1. The averaging must precede the node
    // vectors, because they read nv.
    fs.ISET += 1;
    average_femap(h, s, nv);
    write_set_title(out, s, fs.ISET);
    // One block 451 carries all nine vectors of the set: six node vectors, then three element
    // vectors.
    open_block(out, 451);
    write_node_vectors(out, h, s, fs.ISET, nv);
    write_element_vectors(out, h, s, fs.ISET);
    close_block(out);
}

} // namespace conv
