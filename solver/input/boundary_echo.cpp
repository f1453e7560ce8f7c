// The echo of the boundary data of the first stage.
#include "solver/input/boundary_input.hpp"

namespace seep {

namespace {

void echo_table_boundary(rec::OutChannel& u8, const rec::Layout& title, int number,
                         const TableBoundary& tb) {
    // Each layout is parsed once, on first use, and kept in a static.
    static const rec::Layout kPairs = rec::parse_layout("10E12.4");
    static const rec::Layout kNodesTitle =
        rec::parse_layout(R"(/ "  NODAL POINTS IN THIS BOUNDARY " /)");
    static const rec::Layout kNodes = rec::parse_layout("12I10");
    rec::write(u8, title, {number});
    std::vector<rec::Value> v;
    // The table is written as interleaved time and value pairs. Ten fields fit on a line, so five
    // rows go on each line.
    for (std::size_t j = 0; j < tb.table.size(); ++j) {
        v.emplace_back(tb.table.first[j]);
        v.emplace_back(tb.table.second[j]);
    }
    rec::write(u8, kPairs, v);
    rec::write(u8, kNodesTitle, std::span<const rec::Value>{});
    v.clear();
    // The node list follows under its own title, twelve numbers to a line.
    for (int n : tb.nodes) v.emplace_back(n);
    rec::write(u8, kNodes, v);
}

void echo_infiltration(rec::OutChannel& u8, const Controls& c, const Boundaries& b) {
    static const rec::Layout kLimits =
        rec::parse_layout(R"(" MAXIMUM ALLOWED RATE OF INFILTRATION=" 1P E11.3 /)"
                          R"( " MAXIMUM ALLOWED PRESSURE HEAD=" 1P E11.3 /)");
    static const rec::Layout kTitle =
        rec::parse_layout(R"(/ " TABLE OF INFILTRATION VERSURS TIME ")");
    static const rec::Layout kPairs = rec::parse_layout("1P 10E12.4");
    rec::write(u8, kLimits, {b.QIMAX, b.PIMAX});
    // The limits are written even without a table. The table title and rows appear only when NTINF
    // is positive.
    if (c.NTINF <= 0) return;
    rec::write(u8, kTitle, std::span<const rec::Value>{});
    std::vector<rec::Value> v;
    for (std::size_t j = 0; j < b.INFTAB.size(); ++j) {
        v.emplace_back(b.INFTAB.first[j]);
        v.emplace_back(b.INFTAB.second[j]);
    }
    rec::write(u8, kPairs, v);
}

void echo_well(rec::OutChannel& u8, Boundaries& b, const NodalState& s) {
    static const rec::Layout kWell = rec::parse_layout(
        R"(/ " BTTOM NODE OF WELL  =" I10 / " TOP NODE OF WELL--- =" I10 /)"
        R"( " RADIUS OF WELL----- =" 1P E11.3 / " RADIUS OF TUBING--- =" 1P E11.3 /)"
        R"( " INITIAL WATER LEVEL =" 1P E11.3 / /)");
    rec::write(u8, kWell, {b.IWBOT, b.IWTOP, b.RW, b.RT, s.HW});
    // read_well has ensured RW > RT ≥ 0, so AWELL is positive. For RW 0.1 and RT 0.05, AWELL =
    // (0.01 − 0.0025)/2 = 0.00375.
    b.AWELL = (b.RW * b.RW - b.RT * b.RT) / 2;
}

} // namespace

void echo_boundaries(rec::OutChannel& u8, const Controls& c, Boundaries& b, const NodalState& s) {
    static const rec::Layout kHeadTitle =
        rec::parse_layout(R"(/ " NODAL POINTS IN BOUNDARY NUMBER=" I10 /)"
                          R"( " TABLE OF TIME VERSUS BOUNDARY HEAD" /)");
    static const rec::Layout kFluxTitle =
        rec::parse_layout(R"(/ " NODAL POINTS IN DISCHARGE RATE BOUNDARY NUMBER=" I10 /)"
                          R"( " TABLE OF TIME VERSUS DISCHARGE BOUNDARY HEAD" /)");
    // The echo numbers boundaries from 1, while the lists hold them 0-based.
    for (std::size_t k = 0; k < b.HEADB.size(); ++k)
        echo_table_boundary(u8, kHeadTitle, static_cast<int>(k + 1), b.HEADB[k]);
    for (std::size_t k = 0; k < b.FLUXB.size(); ++k)
        echo_table_boundary(u8, kFluxTitle, static_cast<int>(k + 1), b.FLUXB[k]);
    // Infiltration and the well are echoed under the same counts that decided whether
    // read_boundaries read them.
    if (c.NINF > 0) echo_infiltration(u8, c, b);
    if (c.NWL1 > 0) echo_well(u8, b, s);
}

} // namespace seep
