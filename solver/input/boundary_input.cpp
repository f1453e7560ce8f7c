/*
 * Reads the boundary record groups of the first stage into Boundaries and the well values of
 * NodalState. read_boundaries resets both and fills the defaults. It then reads in the input's
 * fixed order: seepage faces always, then infiltration, head tables, discharge tables and the
 * well, each only when its count in Controls is positive. Each reader checks node numbers and
 * counts against Controls as it goes and rejects bad input at the field it came from.
 * read_time_table serves the infiltration table and every head and discharge table.
 */
#include "solver/input/boundary_input.hpp"

#include "solver/input/input_checks.hpp"

#include <algorithm>
#include <string>

namespace seep {

namespace {

void read_seepage_faces(rec::InFile& in, const Controls& c, Boundaries& b) {
    static const rec::Layout kFace = rec::parse_layout("I10, F10.0");
    // The arrays hold NSEEP faces, which may exceed NSF. With NVAR 5 and NSF 2, NSEEP is 5 and the
    // arrays have 6 slots, with index 0 unused.
    b.NSEEP = std::max({c.NVAR, c.NSF, 1});
    b.SFNODE.assign(b.NSEEP + 1, 0);
    b.SFVAL.assign(b.NSEEP + 1, 0.0);
    b.SFCOUNT.assign(b.NSEEP + 1, 0);
    // Every slot starts with sign -1 and count 0. Only a face that is read gets count 1.
    b.SFSIGN.assign(b.NSEEP + 1, -1);
    for (int i = 1; i <= c.NSF; ++i) {
        rec::Fields f = rec::read(in, kFace, 2);
        require_node(in, f[0], c.NUMNP, "node number of seepage face " + std::to_string(i));
        b.SFNODE[i] = f.i(0);
        b.SFVAL[i] = f.r(1);
        b.SFCOUNT[i] = 1;
    }
}

// Times of a table are looked up as an ascending list; equal neighbouring
// times are accepted, a time earlier than the one before is not.
PairTable read_time_table(rec::InFile& in, int rows, const std::string& what) {
    static const rec::Layout kPairs = rec::parse_layout("6F10.0");
    // All 2·rows numbers are read as one stream, six to a line. A negative row count reads none.
    rec::Fields f = rec::read(in, kPairs, 2 * static_cast<std::size_t>(std::max(rows, 0)));
    // A pair beyond the row count would be dropped without a word.
    if (rows > 0) require_nothing_after(in, f[f.size() - 1], 60, what, rows);
    PairTable t;
    for (int j = 0; j < rows; ++j) {
        // Equal times pass, as in 0, 1, 1, 2. The sequence 0, 2, 1 is rejected at its third time.
        if (j > 0 && f.r(2 * j) < f.r(2 * j - 2))
            rec::reject(in, f[2 * j],
                        "time " + shown(f[2 * j]) + " in " + what +
                            " is earlier than the one before it");
        t.first.push_back(f.r(2 * j));
        t.second.push_back(f.r(2 * j + 1));
    }
    return t;
}

void read_infiltration(rec::InFile& in, const Controls& c, Boundaries& b) {
    static const rec::Layout kLimits = rec::parse_layout("6F10.0");
    static const rec::Layout kNodes = rec::parse_layout("7I10");
    static const rec::Layout kCount = rec::parse_layout("I5, F10.0");
    static const rec::Layout kFactor = rec::parse_layout("I10, F10.0");
    rec::Fields lim = rec::read(in, kLimits, 2);
    b.QIMAX = lim.r(0);
    b.PIMAX = lim.r(1);
    // All NINF node entries are read together, seven to a line.
    rec::Fields nodes = rec::read(in, kNodes, c.NINF);
    b.INFNODE.assign(c.NINF + 1, 0);
    for (int i = 1; i <= c.NINF; ++i) {
        // An entry below 1 is a break in the surface: it is skipped.
        require_at_most(in, nodes[i - 1], c.NUMNP, "infiltration node", "NUMNP");
        b.INFNODE[i] = nodes.i(i - 1);
    }
    // Without a table, INFTAB stays empty.
    if (c.NTINF > 0) b.INFTAB = read_time_table(in, c.NTINF, "the infiltration table");
    // IFAC 1 adds a count line, then that many node-and-factor lines that overwrite FNOD. Nodes
    // not listed keep 1.0, and a node listed twice keeps its last factor.
    if (c.IFAC == 1) {
        const int count = rec::read(in, kCount, 1).i(0);
        for (int j = 1; j <= count; ++j) {
            rec::Fields f = rec::read(in, kFactor, 2);
            require_node(in, f[0], c.NUMNP, "node number of the infiltration factor");
            b.FNOD[f.i(0)] = f.r(1);
        }
    }
    // Every infiltration node gets the same factor, 0.1. No input record sets it.
    b.EVFAC.assign(c.NINF + 1, 0.1);
}

// Head or discharge boundaries: node lists, then all table lengths, then
// the tables. A count or length of 0 or less still takes one line.
std::vector<TableBoundary> read_table_boundaries(rec::InFile& in, const Controls& c, int count,
                                                 int max_nodes, int max_rows, const char* kind) {
    static const rec::Layout kCount = rec::parse_layout("14I5");
    static const rec::Layout kNodes = rec::parse_layout("7I10");
    // Only the exact kind "head" selects the head names in messages. Any other kind gets the
    // discharge names.
    const std::string room = std::string(kind) == "head" ? "NNBH" : "NNBQ";
    const std::string rows = std::string(kind) == "head" ? "NTBH" : "NTBQ";
    std::vector<TableBoundary> list(count);
    for (int k = 0; k < count; ++k) {
        rec::Fields n = rec::read(in, kCount, 1);
        // The node count is checked against a room of at least 1. A count of 0 or less reads no
        // nodes, but its line has still been consumed.
        require_at_most(in, n[0], std::max(max_nodes, 1),
                        std::string("node count of ") + kind + " boundary " + std::to_string(k + 1),
                        room);
        const int nodes = std::max(n.i(0), 0);
        rec::Fields f = rec::read(in, kNodes, nodes);
        for (int j = 0; j < nodes; ++j) {
            require_node(in, f[j], c.NUMNP,
                         std::string("node number of ") + kind + " boundary " +
                             std::to_string(k + 1));
            list[k].nodes.push_back(f.i(j));
        }
    }
    // All table lengths come in one block of count lines, fourteen to a line, before any table is
    // read.
    rec::Fields len = rec::read(in, kCount, count);
    for (int k = 0; k < count; ++k)
        require_at_most(
            in, len[k], std::max(max_rows, 1),
            std::string("table length of ") + kind + " boundary " + std::to_string(k + 1), rows);
    // A length of 0 or less gives an empty table.
    for (int k = 0; k < count; ++k)
        list[k].table = read_time_table(in, len.i(k),
                                        std::string("the table of ") + kind + " boundary " +
                                            std::to_string(k + 1));
    return list;
}

void read_well(rec::InFile& in, const Controls& c, Boundaries& b, NodalState& s) {
    static const rec::Layout kNodes = rec::parse_layout("7I10");
    static const rec::Layout kWell = rec::parse_layout("6F10.0");
    // A negative NWL2 counts as none. NWL1 is positive here, because this reader is called only
    // then.
    const int n1 = c.NWL1, n2 = std::max(c.NWL2, 0);
    rec::Fields f = rec::read(in, kNodes, static_cast<std::size_t>(n1 + n2));
    // Both lists come from one stream: the first n1 entries go to WL1 and the rest to WL2.
    for (int j = 0; j < n1 + n2; ++j) {
        require_node(in, f[j], c.NUMNP,
                     j < n1 ? "node of the first well list" : "node of the second well list");
        (j < n1 ? b.WL1 : b.WL2).push_back(f.i(j));
    }
    rec::Fields w = rec::read(in, kWell, 5);
    // The water-level update divides by (RW^2 - RT^2)/2.
    if (w.r(0) <= w.r(1))
        rec::reject(in, w[0],
                    "radius of the well RW " + shown(w[0]) +
                        " must exceed the radius of the tubing RT " + shown(w[1]));
    // Together with RW > RT, a nonnegative RT makes RW² − RT² positive.
    if (w.r(1) < 0.0)
        rec::reject(in, w[1], "radius of the tubing RT " + shown(w[1]) + " is negative");
    b.RW = w.r(0);
    b.RT = w.r(1);
    b.QW = w.r(2);
    s.HW = w.r(3);
    // A relaxation factor of 0 or less defaults to 0.8.
    b.WRELAX = w.r(4) <= 0.0 ? 0.8 : w.r(4);
    // HW1 starts equal to the initial water level HW.
    s.HW1 = s.HW;
}

} // namespace

void read_boundaries(rec::InFile& in, Controls& c, Boundaries& b, NodalState& s) {
    // The reset drops anything an earlier call left, since the node lists below only append.
    b = Boundaries{};
    b.FNOD.assign(c.NUMNP + 1, 1.0);
    b.IWBOT = c.IWBOT;
    b.IWTOP = c.IWTOP;
    s.HW = s.HW1 = 0.0;
    s.QAQ = 0.0;
    // Controls is changed here for the rest of the run: with seepage faces, ITMAX is raised to at
    // least 3 before the faces are read.
    if (c.NSF > 0) c.ITMAX = std::max(c.ITMAX, 3);
    read_seepage_faces(in, c, b);
    if (c.NINF > 0) read_infiltration(in, c, b);
    // QPOT starts at QIMAX, which the reset leaves at 0 when there is no infiltration.
    s.QPOT = b.QIMAX;
    if (c.NBH > 0) b.HEADB = read_table_boundaries(in, c, c.NBH, c.NNBH, c.NTBH, "head");
    // The discharge tables follow the head tables in the input, so these two reads must stay in
    // this order.
    if (c.NBQ > 0) b.FLUXB = read_table_boundaries(in, c, c.NBQ, c.NNBQ, c.NTBQ, "discharge-rate");
    if (c.NWL1 > 0) read_well(in, c, b, s);
}

} // namespace seep
