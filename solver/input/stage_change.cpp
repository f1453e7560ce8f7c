/*
 * Reads the records that fall between analysis stages and applies them in place to the boundaries,
 * nodal state, element materials and controls. Block A sets a new seepage-face count and faces,
 * then a code, flux and head for each listed node, turning heads into pressure heads with IHEAD
 * and the node's Y. read_continuation returns the first value of the record that follows a stage
 * end. Block B reads four counts, then four lists in fixed order (codes, heads, fluxes, element
 * materials), then the time-control record. Each node or element number is checked before it
 * indexes an array, and each value is echoed as it is applied.
 */
#include "solver/input/stage_change.hpp"

#include "common/records/edit_in.hpp"
#include "solver/input/control_records.hpp"
#include "solver/input/input_checks.hpp"
#include "solver/input/value_ranges.hpp"

#include <string>

namespace seep {

namespace {

// Each line goes to u20 first and then to u8, with the same layout and values.
void write_both(rec::OutChannel& u20, rec::OutChannel& u8, const rec::Layout& layout,
                std::initializer_list<rec::Value> values) {
    rec::write(u20, layout, values);
    rec::write(u8, layout, values);
}

// Fills face slots 1..NSF and resets each SFCOUNT to 1. Slots above NSF keep their earlier values,
// and the caller's check against NSEEP keeps NSF within the reserved room.
void read_new_faces(rec::InFile& in, const Mesh& m, Boundaries& b, int NSF) {
    static const rec::Layout kFace = rec::parse_layout("I10, F10.0");
    for (int i = 1; i <= NSF; ++i) {
        rec::Fields f = rec::read(in, kFace, 2);
        require_node(in, f[0], m.NUMNP, "node number of seepage face " + std::to_string(i));
        b.SFNODE[i] = f.i(0);
        b.SFVAL[i] = f.r(1);
        b.SFCOUNT[i] = 1;
    }
}

// The heads and fluxes of block A are Ew.3 fields: digits alone carry three
// implied decimals, but a number written with an exponent means what it
// says, so 15E2 is 1500 here and not 1.5.
double block_a_real(const rec::InFile& in, const rec::Field& f) {
    // Spaces are dropped so the sign, digit and exponent tests below see only the written
    // characters.
    std::string packed;
    for (const char ch : f.text)
        if (ch != ' ') packed += ch;
    // A written decimal point overrides the implied decimals, so the value already read stands.
    if (packed.find('.') != std::string::npos) return f.r;
    // Skips an optional sign and then the digits. If that consumes the whole text, there is no
    // exponent.
    std::size_t i = !packed.empty() && (packed[0] == '+' || packed[0] == '-') ? 1 : 0;
    while (i < packed.size() && packed[i] >= '0' && packed[i] <= '9') ++i;
    if (i == packed.size()) return f.r; // no exponent: the implied decimals stand
    double v = 0.0;
    // For 15E2, the scan stops at E, and the raw text is parsed again with 0 as the decimal count,
    // giving 1500. A parse failure is reported as out of range.
    if (rec::parse_real_field(f.text, 0, v) != rec::ParseStatus::Ok)
        rec::reject(in, f, shown(f) + " is out of range");
    return v;
}

// Block B lists: a header block is written after each record.
template <class Apply>
void read_list(rec::InFile& in, int count, const rec::Layout& record, std::size_t fields,
               Apply apply) {
    // A count of zero or below reads no records.
    for (int j = 0; j < count; ++j) apply(rec::read(in, record, fields));
}

} // namespace

void read_block_a(rec::InFile& in, const Controls& c, const Mesh& m, Boundaries& b, NodalState& s,
                  int& NSF, rec::OutChannel& u20, rec::OutChannel& u8) {
    static const rec::Layout kTitle = rec::parse_layout(
        R"(/ / / " **** NEW B.C. FOR  STEADY ---> NONSTEADY STATE PROBLEM *******" /)");
    static const rec::Layout kCounts = rec::parse_layout("16I5");
    static const rec::Layout kCountEcho =
        rec::parse_layout(R"(/ / / "***NUMBER OF VARIABLE NODES***" I4 /)"
                          R"( " ***NUMBER OF SEEPAGE FACE*****" I4 /)");
    static const rec::Layout kNodeTitle =
        rec::parse_layout(R"(/ / "  NODE NO.      KODE      HEAD              Q" /)");
    static const rec::Layout kNode = rec::parse_layout("2I10, 2E10.3");
    static const rec::Layout kNodeEcho = rec::parse_layout("2I10, 2E15.6");
    write_both(u20, u8, kTitle, {});
    // Only the first two of the sixteen count fields are used: NN node records and NSF faces.
    rec::Fields n = rec::read(in, kCounts, 2);
    // The faces of later stages live in the room reserved for NSEEP faces.
    require_in_range(in, n[1], 0, b.NSEEP, "new number of seepage faces NSF", "NSEEP");
    const int NN = n.i(0);
    NSF = n.i(1);
    write_both(u20, u8, kCountEcho, {NN, NSF});
    read_new_faces(in, m, b, NSF);
    write_both(u20, u8, kNodeTitle, {});
    for (int j = 1; j <= NN; ++j) {
        rec::Fields f = rec::read(in, kNode, 4);
        require_node(in, f[0], m.NUMNP, "node number");
        require_value(in, f[1], "KODE", " of node " + shown(f[0]));
        const int N = f.i(0);
        s.KODE[N] = f.i(1);
        // Q is taken before the head. The echo shows the head as written, before the IHEAD
        // conversion below.
        s.Q[N] = block_a_real(in, f[3]);
        double h = block_a_real(in, f[2]);
        write_both(u20, u8, kNodeEcho, {N, s.KODE[N], h, s.Q[N]});
        // With IHEAD 1, head 12.0 and Y(N) = 5.0 give P1 = P = 7.0; with IHEAD 0 the head is kept
        // unchanged.
        h = h - c.IHEAD * m.Y[N];
        s.P1[N] = s.P[N] = h;
    }
}

int read_continuation(rec::InFile& in) {
    static const rec::Layout kContinuation = rec::parse_layout("14I5");
    std::optional<rec::Fields> f = rec::read_or_eof(in, kContinuation, 1);
    // Named like every other end of file: by the line that was wanted.
    if (!f)
        throw rec::InputError(in.name + " line " + std::to_string(in.line_no + 1) +
                              ": end of file where the continuation record (NEWBC) of a stage "
                              "end is expected; the continuation record is missing");
    // Only the first of the fourteen fields is returned.
    return f->i(0);
}

void read_block_b(rec::InFile& in, Controls& c, Mesh& m, NodalState& s, rec::OutChannel& u8) {
    static const rec::Layout kTitle =
        rec::parse_layout(R"(/ " ***** NEW B.C. NONSTEADY ---> NONSTEADY  *****" /)");
    static const rec::Layout kInts = rec::parse_layout("7I10");
    static const rec::Layout kReal = rec::parse_layout("I10, F10.0");
    static const rec::Layout kTime = rec::parse_layout("5F10.0");
    static const rec::Layout kKode =
        rec::parse_layout(R"x(/ "    N        KODE(N)" / / I10, I11)x");
    static const rec::Layout kHead =
        rec::parse_layout(R"x(/ "    N          P1(N)" / / I10, E15.7)x");
    static const rec::Layout kFlux = rec::parse_layout(R"x(/ "    N      Q(N)" / / I10, E10.3)x");
    static const rec::Layout kMatl =
        rec::parse_layout(R"x(/ "    N        KX(N,5)" / / I10, I11)x");
    static const rec::Layout kTimeEcho =
        rec::parse_layout(R"(/ "        DT     DTMAX      DMUL      TMAX       TOL" / / 5E10.3)");
    rec::write(u8, kTitle, std::span<const rec::Value>{});
    // Four counts are read: the sizes of the code, head, flux and element-material lists, in that
    // order.
    rec::Fields n = rec::read(in, kInts, 4);
    read_list(in, n.i(0), kInts, 2, [&](const rec::Fields& f) {
        require_node(in, f[0], m.NUMNP, "node number");
        require_value(in, f[1], "KODE", " of node " + shown(f[0]));
        s.KODE[f.i(0)] = f.i(1);
        rec::write(u8, kKode, {f.i(0), f.i(1)});
    });
    read_list(in, n.i(1), kReal, 2, [&](const rec::Fields& f) {
        require_node(in, f[0], m.NUMNP, "node number");
        // The head is stored in P1 exactly as read; P is not touched.
        s.P1[f.i(0)] = f.r(1);
        rec::write(u8, kHead, {f.i(0), f.r(1)});
    });
    read_list(in, n.i(2), kReal, 2, [&](const rec::Fields& f) {
        require_node(in, f[0], m.NUMNP, "node number");
        s.Q[f.i(0)] = f.r(1);
        rec::write(u8, kFlux, {f.i(0), f.r(1)});
    });
    read_list(in, n.i(3), kInts, 2, [&](const rec::Fields& f) {
        require_in_range(in, f[0], 1, m.NUMEL, "element number", "NUMEL");
        // Only an upper bound is checked, so 0 or below can be set; hold_inactive_nodes treats
        // such elements as inactive.
        require_at_most(in, f[1], c.NUMMAT, "material number", "NUMMAT");
        m.KX[f.i(0)][4] = f.i(1);
        rec::write(u8, kMatl, {f.i(0), f.i(1)});
    });
    rec::Fields t = rec::read(in, kTime, 5);
    // The echo reads DT through TOL back from c, so it shows the values as take_time_control
    // stored them.
    take_time_control(in, t, c);
    rec::write(u8, kTimeEcho, {c.DT, c.DTMAX, c.DMUL, c.TMAX, c.TOL});
}

} // namespace seep
