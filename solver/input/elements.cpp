#include "solver/input/elements.hpp"

#include "solver/input/input_checks.hpp"

#include <cmath>

namespace seep {

namespace {

using Corners = std::array<int, 5>;

// One element record as read, with its fields kept for messages.
struct ElementRecord {
    rec::Fields f;
    int N = 0;
    Corners kx{};
    double angle = 0.0;
};

ElementRecord read_record(rec::InFile& in, const Controls& c) {
    static const rec::Layout kFixed = rec::parse_layout("5I10, I5, F10.0");
    ElementRecord r;
    r.f = c.IELFMT == 1 ? rec::read_free(in, "IIIIIIR") : rec::read(in, kFixed, 7);
    require_in_range(in, r.f[0], 1, c.NUMEL, "element number", "NUMEL");
    require_at_most(in, r.f[5], c.NUMMAT, "material number", "NUMMAT");
    r.N = r.f.i(0);
    for (int k = 0; k < 5; ++k) r.kx[k] = r.f.i(k + 1);
    r.angle = r.f.r(6);
    return r;
}

// Completes the corners of a record: a record without corners continues
// the corners of the last element read, a zero fourth corner makes a
// triangle. Every corner must name a node: one below 1 or above NUMNP would
// index the node arrays outside their bounds (and widen the band beyond any
// storage). Continued corners are reported at the corner-1 field that asked
// for them.
void complete_corners(const rec::InFile& in, ElementRecord& r, const Mesh& m, int last) {
    const bool continued = r.kx[0] <= 0;
    if (continued) {
        if (last == 0)
            rec::reject(in, r.f[1],
                        "the first element record has no corners to continue from (corner 1 = " +
                            shown(r.f[1]) + ")");
        for (int k = 0; k < 4; ++k) {
            const long long corner = static_cast<long long>(m.KX[last][k]) + (r.N - last);
            if (corner < 1 || corner > m.NUMNP)
                rec::reject(in, r.f[1],
                            "corner " + std::to_string(k + 1) + " of element " +
                                std::to_string(r.N) + ", continued from element " +
                                std::to_string(last) + ", becomes node " + std::to_string(corner) +
                                ", outside 1.." + std::to_string(m.NUMNP) + " (NUMNP)");
            r.kx[k] = static_cast<int>(corner);
        }
    }
    if (r.kx[3] == 0) r.kx[3] = r.kx[2];
    for (int k = 0; k < 4; ++k) {
        if (r.kx[k] < 1)
            rec::reject(in, r.f[k + 1],
                        "corner " + std::to_string(k + 1) + " of element " + std::to_string(r.N) +
                            " becomes node " + std::to_string(r.kx[k]) + ", below 1");
        if (r.kx[k] > m.NUMNP)
            rec::reject(in, r.f[k + 1],
                        "corner " + std::to_string(k + 1) + " of element " + std::to_string(r.N) +
                            " = " + std::to_string(r.kx[k]) +
                            " is above NUMNP = " + std::to_string(m.NUMNP));
    }
}

// Element i+1 continues element i with every corner raised by one. The
// record read last asked for the gap, so a corner that runs beyond NUMNP is
// reported at its element number.
void generate(const rec::InFile& in, const ElementRecord& asking, Mesh& m,
              std::vector<double>& angle, int i) {
    for (int k = 0; k < 4; ++k) {
        if (m.KX[i][k] >= m.NUMNP)
            rec::reject(in, asking.f[0],
                        "element " + std::to_string(i + 1) + ", generated from element " +
                            std::to_string(i) + " to fill the gap before element " +
                            std::to_string(asking.N) + ", gets corner " + std::to_string(k + 1) +
                            " = node " + std::to_string(m.KX[i][k] + 1LL) +
                            ", above NUMNP = " + std::to_string(m.NUMNP));
        m.KX[i + 1][k] = m.KX[i][k] + 1;
    }
    m.KX[i + 1][4] = m.KX[i][4];
    angle[i + 1] = angle[i];
}

// A record numbered below the element expected replaces an element already
// read or generated: the format allows it, so it stays, but it is said.
std::string overwrite_note(const rec::InFile& in, const ElementRecord& r, int expected,
                           long earlier_line) {
    const std::string earlier =
        earlier_line > 0 ? "the one of line " + std::to_string(earlier_line) : "a generated one";
    return in.name + " line " + std::to_string(r.f[0].line) + ": element record numbered " +
           std::to_string(r.N) + " where element " + std::to_string(expected) +
           " was expected replaces element " + std::to_string(r.N) + " (" + earlier +
           "); element " + std::to_string(expected) + " is generated from element " +
           std::to_string(expected - 1);
}

std::vector<std::string> read_all(rec::InFile& in, const Controls& c, Mesh& m,
                                  std::vector<double>& angle, rec::OutChannel& u8) {
    std::vector<std::string> notes;
    std::vector<long> line_of(c.NUMEL + 1, 0);
    int i = 0, last = 0;
    ElementRecord r;
    do {
        if (last <= i) {
            r = read_record(in, c);
            // Generation fills a gap from the element before it; before the
            // first record there is none.
            if (last == 0 && r.N != 1)
                rec::reject(in, r.f[0],
                            "the first element record must be element 1, found " + shown(r.f[0]));
            complete_corners(in, r, m, last);
            if (r.N <= i) {
                notes.push_back(overwrite_note(in, r, i + 1, line_of[r.N]));
                rec::write_raw(u8, " ***** WARNING: " + notes.back() + "\n");
            }
            m.KX[r.N] = r.kx;
            angle[r.N] = r.angle;
            line_of[r.N] = r.f[0].line;
            last = r.N;
        }
        if (last != i + 1) generate(in, r, m, angle, i);
        ++i;
    } while (i < c.NUMEL);
    return notes;
}

void echo_elements(rec::OutChannel& u8, Mesh& m, const std::vector<double>& angle) {
    static const rec::Layout kTitle = rec::parse_layout(
        R"(/ / / / " ELEMENT INFORMATION" / / "  ELEMENT  " 10X "C O R N E R  N O D E S " 12X)"
        R"( "   MATERIAL    ANGLE" /)");
    static const rec::Layout kLine = rec::parse_layout("6I11, E14.3");
    // pi/180 with pi = 3.141592654
    constexpr double kDegree = 0.017453292522222223;
    rec::write(u8, kTitle, std::span<const rec::Value>{});
    for (int L = 1; L <= m.NUMEL; ++L) {
        const Corners& kx = m.KX[L];
        rec::write(u8, kLine, {L, kx[0], kx[1], kx[2], kx[3], kx[4], angle[L]});
        m.SINA[L] = std::sin(angle[L] * kDegree);
        m.COSA[L] = std::cos(angle[L] * kDegree);
    }
}

void band_width(Mesh& m, rec::OutChannel& u20, rec::OutChannel& u8) {
    static const rec::Layout kBand =
        rec::parse_layout(R"(/ / / " ***** BAND WIDTH = " I5 "  ELEM =" I10)");
    int widest = 0, elem = 0;
    for (int L = 1; L <= m.NUMEL; ++L) {
        const Corners& kx = m.KX[L];
        if (kx[4] <= 0) continue;
        int t = std::min(std::min(kx[0], kx[1]), std::min(kx[2], kx[3]));
        int d = std::max(std::max(kx[0], kx[1]), std::max(kx[2], kx[3])) - t;
        if (d > widest) {
            widest = d;
            elem = L;
        }
    }
    m.MBAND = widest + 1;
    m.MBAND_ELEM = elem;
    rec::write(u20, kBand, {m.MBAND, elem});
    rec::write(u8, kBand, {m.MBAND, elem});
}

} // namespace

std::vector<std::string> read_elements(rec::InFile& in, const Controls& c, Mesh& m,
                                       rec::OutChannel& u20, rec::OutChannel& u8) {
    m.NUMNP = c.NUMNP;
    m.NUMEL = c.NUMEL;
    m.KX.assign(c.NUMEL + 1, Corners{});
    m.SINA.assign(c.NUMEL + 1, 0.0);
    m.COSA.assign(c.NUMEL + 1, 0.0);
    std::vector<double> angle(c.NUMEL + 1, 0.0);
    std::vector<std::string> notes = read_all(in, c, m, angle, u8);
    echo_elements(u8, m, angle);
    band_width(m, u20, u8);
    return notes;
}

} // namespace seep
