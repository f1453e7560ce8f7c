/*
 * Builds the UCD file in two passes. open_avs_steps opens the step file and zeroes NAVS. Each
 * write_avs_step then averages the node velocities and appends one block: a step line, seven
 * header lines, a line per node, four middle lines and a line per element. assemble_avs writes the
 * header with the final count and copies the step file back line by line, fixing each line's width
 * by its place in the block and inserting the geometry after the first copied line. These calls
 * must come in that order.
 */
#include "converter/microavs.hpp"

#include "common/results/mesh_queries.hpp"

#include <string>

namespace conv {

namespace {

// Lines of a step block ahead of the node lines, and between node and element lines.
constexpr int kHeadLines = 8;
// Both counts must match the text lines written by write_avs_step. The step line plus seven lines
// make eight, and the four element header lines make the middle.
constexpr int kMiddleLines = 4;

void write_step_line(rec::OutChannel& tmp, int NAVS, double TIME) {
    // The step number takes as many digits as it needs, up to four.
    static const rec::Layout kStep[] = {
        rec::parse_layout("'step', I1, E15.7"), rec::parse_layout("'step', I2, E15.7"),
        rec::parse_layout("'step', I3, E15.7"), rec::parse_layout("'step', I4, E15.7")};
    // For NAVS 42 the two-digit layout is used, giving "step42" followed by TIME.
    const int digits = NAVS < 10 ? 1 : NAVS < 100 ? 2 : NAVS < 1000 ? 3 : 4;
    rec::write(tmp, kStep[digits - 1], {NAVS, TIME});
}

void text_lines(rec::OutChannel& ch, std::initializer_list<std::string_view> lines) {
    static const rec::Layout kText = rec::parse_layout("A");
    for (std::string_view l : lines) rec::write(ch, kText, {l});
}

// Copy width of line `k` (0-based) of a block of a model with NUMNP nodes.
int copy_width(long long k, int NUMNP) {
    static const int kHead[kHeadLines] = {26, 5, 25, 9, 11, 13, 13, 13};
    if (k < kHeadLines) return kHead[k];
    if (k < kHeadLines + NUMNP) return 85;
    if (k < kHeadLines + NUMNP + kMiddleLines) return 13;
    return 48;
}

void write_geometry(rec::OutChannel& out, const results::Header& h) {
    static const rec::Layout kCounts = rec::parse_layout("I10, 1X, I10");
    static const rec::Layout kNode = rec::parse_layout("I8, 3(' ', 1PE12.5)");
    static const rec::Layout kTri = rec::parse_layout("I7, ' ', I3, ' tri ', 3(' ', I7)");
    static const rec::Layout kQuad = rec::parse_layout("I7, ' ', I3, ' quad ', 4(' ', I7)");
    // A count line comes first, then nodes with Z 0, then each element as tri or quad with its
    // material k[4].
    rec::write(out, kCounts, {h.NUMNP, h.NUMEL});
    for (int i = 1; i <= h.NUMNP; ++i) rec::write(out, kNode, {i, h.X[i], h.Y[i], 0.0});
    for (int e = 1; e <= h.NUMEL; ++e) {
        const auto& k = h.KX[e];
        if (results::corner_count(k) == 3)
            rec::write(out, kTri, {e, k[4], k[0], k[1], k[2]});
        else
            rec::write(out, kQuad, {e, k[4], k[0], k[1], k[2], k[3]});
    }
}

void copy_line(rec::OutChannel& out, std::string& line, int width) {
    static const rec::Layout kText = rec::parse_layout("A");
    // Shorter lines are padded with spaces and longer ones are cut; the caller's string is
    // changed.
    line.resize(width, ' ');
    rec::write(out, kText, {line});
}

} // namespace

void open_avs_steps(AvsState& avs) {
    avs.tmp = rec::open_out(0, avs.tmp_name);
    // Resetting NAVS restarts the count that assemble_avs writes in the header.
    avs.NAVS = 0;
}

void write_avs_step(AvsState& avs, const results::Header& h, const results::Step& s,
                    NodeVelocity& nv) {
    static const rec::Layout kNode = rec::parse_layout("I8, 1X, 5(1PE12.5, ' ')");
    static const rec::Layout kElement = rec::parse_layout("I8, 1X, 3(1PE12.5, ' ')");
    rec::OutChannel& tmp = avs.tmp;
    avs.NAVS += 1;
    // The node lines below read nv, so the averaging must come first.
    average_active(h, s, nv);
    write_step_line(tmp, avs.NAVS, s.TIME);
    text_lines(tmp, {"5   3", "5   1   1   1   1   1", "Pressure,", "Total Head,", "Velocity X,",
                     "Velocity Y,", "Velocity,"});
    for (int i = 1; i <= h.NUMNP; ++i) {
        const double H = results::total_head(h, s, i);
        rec::write(tmp, kNode,
                   {i, rec::real4(s.P[i]), rec::real4(H), rec::real4(nv.VXN[i]),
                    rec::real4(nv.VYN[i]), rec::real4(speed(nv.VXN[i], nv.VYN[i]))});
    }
    text_lines(tmp, {"3   1   1   1", "Velocity X,", "Velocity Y,", "Velocity,"});
    for (int e = 1; e <= h.NUMEL; ++e) {
        rec::write(
            tmp, kElement,
            {e, rec::real4(s.VX[e]), rec::real4(s.VY[e]), rec::real4(speed(s.VX[e], s.VY[e]))});
    }
}

void assemble_avs(rec::OutChannel& out, AvsState& avs, const results::Header& h) {
    static const rec::Layout kCount = rec::parse_layout("I5");
    text_lines(out, {"# SEEPLINE AVS FILE "});
    rec::write(out, kCount, {avs.NAVS});
    text_lines(out, {"data"});
    // The flush puts the step lines on disk before the step file is reopened for reading.
    rec::flush(avs.tmp);
    if (avs.NAVS == 0) {
        write_geometry(out, h);
        return;
    }
    rec::InFile tmp = rec::open_in(avs.tmp_name);
    // The block length is computed in long long. NUMNP 10 and NUMEL 6 give 8 + 10 + 4 + 6 = 28
    // lines per step.
    const long long block = kHeadLines + static_cast<long long>(h.NUMNP) + kMiddleLines + h.NUMEL;
    std::optional<std::string> line = rec::read_line(tmp);
    for (long long k = 0; line; ++k, line = rec::read_line(tmp)) {
        copy_line(out, *line, copy_width(k % block, h.NUMNP));
        // The geometry goes right after the first step line, ahead of that step's remaining lines.
        if (k == 0) write_geometry(out, h);
    }
}

} // namespace conv
