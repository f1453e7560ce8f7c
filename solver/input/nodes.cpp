#include "solver/input/nodes.hpp"

#include "solver/input/input_checks.hpp"
#include "solver/input/value_ranges.hpp"

#include <string>

namespace seep {

namespace {

// One node record as read; the head already follows the head rule.
struct NodeRecord {
    int N = 0, KODE = 0;
    double X = 0.0, Y = 0.0, P1 = 0.0, Q = 0.0;
};

NodeRecord read_record(rec::InFile& in, const Controls& c, rec::Field& number) {
    static const rec::Layout kFixed = rec::parse_layout("I10, I5, 4F10.0");
    rec::Fields f = c.INPFMT == 1 ? rec::read_free(in, "IIRRRR") : rec::read(in, kFixed, 6);
    number = f[0];
    require_value(in, f[1], "KODE", " of node " + shown(f[0]));
    NodeRecord r{f.i(0), f.i(1), f.r(2), f.r(3), f.r(4), f.r(5)};
    if (c.IHEAD != 0) r.P1 = r.P1 - r.Y;
    return r;
}

void store(const NodeRecord& r, Mesh& m, NodalState& s) {
    s.KODE[r.N] = r.KODE;
    m.X[r.N] = r.X;
    m.Y[r.N] = r.Y;
    s.P1[r.N] = r.P1;
    s.Q[r.N] = r.Q;
}

// Nodes between the last node read (last) and node N: coordinates and heads
// on the straight line between them, code and flux of the last node.
void generate(int last, int N, Mesh& m, NodalState& s) {
    const int d = N - last;
    for (int j = 1; j < d; ++j) {
        const int n = last + j;
        m.X[n] = m.X[last] + j * (m.X[N] - m.X[last]) / d;
        m.Y[n] = m.Y[last] + j * (m.Y[N] - m.Y[last]) / d;
        s.P1[n] = s.P1[last] + j * (s.P1[N] - s.P1[last]) / d;
        s.KODE[n] = s.KODE[last];
        s.Q[n] = s.Q[last];
    }
}

// The reason in the form of every other input error ("<file> line L,
// columns a-b (I10): ..."). The node-number error does not stop at once: the
// caller first writes the lines this error has always written.
std::string positioned(const rec::InFile& in, const rec::Field& f, const std::string& why) {
    try {
        rec::reject(in, f, why);
    } catch (const rec::InputError& e) {
        return e.what();
    }
}

// Why node record number N (the k-th expected) breaks the numbering; empty
// when it does not.
std::string numbering_fault(const rec::Field& number, int k, int last, int NUMNP) {
    const std::string N = shown(number);
    // The first record must be node 1 (there is no node 0 to generate
    // from) and no record may go beyond NUMNP.
    if (last == 0 && number.i != 1) return "the first node record must be node 1, found " + N;
    if (number.i < k)
        return "node number = " + N + " is lower than the next node expected, " +
               std::to_string(k) + " (node records go in increasing order)";
    if (number.i > NUMNP)
        return "node number = " + N + " is above NUMNP = " + std::to_string(NUMNP);
    return {};
}

NodeReading read_all(rec::InFile& in, const Controls& c, Mesh& m, NodalState& s,
                     rec::OutChannel& u20) {
    static const rec::Layout kError = rec::parse_layout(R"(" ERROR IN NPIN AT N=" I10)");
    int k = 0, last = 0;
    do {
        ++k;
        rec::Field number;
        NodeRecord r = read_record(in, c, number);
        if (std::string why = numbering_fault(number, k, last, c.NUMNP); !why.empty()) {
            rec::write(u20, kError, {r.N});
            return {positioned(in, number, why)};
        }
        store(r, m, s);
        if (r.N > k) {
            generate(last, r.N, m, s);
            k = r.N;
        }
        last = r.N;
    } while (k < c.NUMNP);
    return {};
}

// A free node used only by inactive elements has no equation of its own:
// it keeps its initial head as a prescribed head.
void hold_inactive_nodes(const Mesh& m, NodalState& s) {
    std::vector<char> active(m.NUMNP + 1, 0);
    for (int L = 1; L <= m.NUMEL; ++L) {
        const auto& kx = m.KX[L];
        if (kx[4] <= 0) continue;
        for (int j = 0; j < corner_count(kx); ++j)
            if (kx[j] >= 1 && kx[j] <= m.NUMNP) active[kx[j]] = 1;
    }
    for (int L = 1; L <= m.NUMEL; ++L) {
        const auto& kx = m.KX[L];
        if (kx[4] > 0) continue;
        // Corners beyond NUMNP are left to the mesh check.
        for (int j = 0; j < corner_count(kx); ++j)
            if (kx[j] >= 1 && kx[j] <= m.NUMNP && s.KODE[kx[j]] < 1 && !active[kx[j]])
                s.KODE[kx[j]] = 1;
    }
}

void echo_nodes(const Mesh& m, NodalState& s, rec::OutChannel& u8) {
    static const rec::Layout kTitle = rec::parse_layout(
        R"(/ / / / " NODAL POINT INFORMATION" / / "    NODE NO." 9X "KODE" 7X "X,R" 12X "Y,Z")"
        R"( 11X ".PSI." 12X "Q" /)");
    static const rec::Layout kLine = rec::parse_layout("2I11, 4E15.6");
    rec::write(u8, kTitle, std::span<const rec::Value>{});
    for (int n = 1; n <= m.NUMNP; ++n) {
        rec::write(u8, kLine, {n, s.KODE[n], m.X[n], m.Y[n], s.P1[n], s.Q[n]});
        s.P[n] = s.P1[n];
    }
}

void surface_widths(const Controls& c, const Mesh& m, Boundaries& b) {
    constexpr double kPi = 3.141592654;
    const bool axisymmetric = c.IFLOW == 1 || c.IFLOW == 3;
    b.WIDTH.assign(c.NINF + 1, 0.0);
    for (int i = 1; i < c.NINF; ++i) {
        const int a = b.INFNODE[i], e = b.INFNODE[i + 1];
        if (a < 1 || e < 1) continue;
        const double S = m.X[a], U = m.X[e];
        const double h = (U - S) / 2;
        if (axisymmetric) {
            b.WIDTH[i] += h * kPi * (S + 3 * U) / 2;
            b.WIDTH[i + 1] += h * kPi * (3 * S + U) / 2;
        } else {
            b.WIDTH[i] += h;
            b.WIDTH[i + 1] += h;
        }
    }
}

void echo_widths(const Controls& c, const Boundaries& b, rec::OutChannel& u8) {
    static const std::string kHead = [] {
        std::string h;
        for (int k = 0; k < 6; ++k) h += "    NODE     WIDTH     ";
        return h;
    }();
    static const rec::Layout kWidths =
        rec::parse_layout(R"(/ " SOIL SURFACE WIDTH" / ")" + kHead + R"(" / 6(I10, E13.5))");
    std::vector<rec::Value> v;
    for (int i = 1; i <= c.NINF; ++i) {
        v.emplace_back(b.INFNODE[i]);
        v.emplace_back(b.WIDTH[i]);
    }
    rec::write(u8, kWidths, v);
}

} // namespace

NodeReading read_nodes(rec::InFile& in, const Controls& c, Mesh& m, NodalState& s, Boundaries& b,
                       rec::OutChannel& u20, rec::OutChannel& u8) {
    m.NUMNP = c.NUMNP;
    m.X.assign(c.NUMNP + 1, 0.0);
    m.Y.assign(c.NUMNP + 1, 0.0);
    s.P.assign(c.NUMNP + 1, 0.0);
    s.P1.assign(c.NUMNP + 1, 0.0);
    s.Q.assign(c.NUMNP + 1, 0.0);
    s.KODE.assign(c.NUMNP + 1, 0);
    if (NodeReading r = read_all(in, c, m, s, u20); !r.ok()) return r;
    hold_inactive_nodes(m, s);
    echo_nodes(m, s, u8);
    if (c.NINF > 0) {
        surface_widths(c, m, b);
        echo_widths(c, b, u8);
    }
    return {};
}

} // namespace seep
