/*
 * Writes a solver input file from the fields of an Input. The records go in the order they are
 * read: title, control lines, the optional table pairs, elements, boundary groups, time control,
 * print times, materials, nodes and stages. The elements, materials, nodes, stages and boundary
 * groups are kept as ready-made text, which the helpers below build from fixed-column fields.
 * grid_model and grid_nodes fill them from a Grid, and square_model and oversized_model are
 * complete small cases.
 */
#include "tests/support/input_builder.hpp"

namespace e2e {

std::string Input::text() const {
    std::string t = A(title, 80) + "\n";
    t += I(NUMNP, 10) + I(NUMEL, 10) + I(IFLOW, 5) + I(ICONF, 5) + I(NUMMAT, 5) + I(IHEAD, 5) +
         I(ITABLE, 5) + I(ITMAX, 5) + I(ITHETA, 5) + I(NSF, 5) + "\n";
    t += I(NBH, 5) + I(NNBH, 5) + I(NTBH, 5) + F(OMEGA, 10) + I(IPCGDB, 5) + "\n";
    t += I(NWL1, 10) + I(IWBOT, 10) + I(IWTOP, 10) + I(NWL2, 10) + I(0, 10) + "\n";
    t += I(NINF, 5) + I(NTINF, 5) + I(NBQ, 5) + I(NNBQ, 5) + I(NTBQ, 5) + I(IFAC, 5) + "\n";
    // These fourteen switches share one record of I5 fields.
    for (int v : {NRECUL, NT, ITMAX0, KSTAGE, NVAR, NNSF, VELC, IMESH, INCOR, ITYPE, IELFMT, INPFMT,
                  NSOLV, ICON})
        t += I(v, 5);
    t += "\n";
    // ITABLE = -1 leaves out the table pairs. Otherwise they are written seven pairs to a line,
    // with the last line ending where the pairs run out.
    if (ITABLE != -1) {
        for (std::size_t m = 0; m < NTKR.size(); ++m) {
            t += I(NTKR[m], 5) + I(NTPH[m], 5);
            if (m % 7 == 6 || m + 1 == NTKR.size()) t += "\n";
        }
    }
    t += elements;
    t += boundary_groups;
    t += F(DT, 10) + F(DTMAX, 10) + F(DMUL, 10) + F(TMAX, 10) + F(TOL, 10) + F(PCGTOL, 10) +
         I(PCGFAC, 5) + "\n";
    // Print times are written seven to a line; an empty TPRINT writes no record.
    for (std::size_t k = 0; k < TPRINT.size(); ++k) {
        t += F(TPRINT[k], 10);
        if (k % 7 == 6 || k + 1 == TPRINT.size()) t += "\n";
    }
    t += materials;
    t += nodes;
    t += stages;
    return t;
}

std::string material(double KX, double KZ, double POROSITY, double Ss, double THR, double FAN) {
    return F(KX, 10) + F(KZ, 10) + F(POROSITY, 10) + F(Ss, 10) + F(THR, 10) + F(FAN, 10) + "\n";
}

// Six values go on each line; 13 values give lines of 6, 6 and 1.
std::string pairs(const std::vector<double>& values) {
    std::string out;
    for (std::size_t k = 0; k < values.size(); ++k) {
        out += F(values[k], 10);
        if (k % 6 == 5 || k + 1 == values.size()) out += "\n";
    }
    return out;
}

std::string node(int n, int kode, double x, double y, double head, double q) {
    return I(n, 10) + I(kode, 5) + F(x, 10) + F(y, 10) + F(head, 10) + F(q, 10) + "\n";
}

Input grid_model(const Grid& g) {
    Input in;
    in.NUMNP = g.nodes();
    in.NUMEL = g.elements();
    in.elements = element_records(g);
    return in;
}

std::string grid_nodes(const Grid& g, const std::function<NodeValues(int i, int j)>& at) {
    std::string out;
    for (int i = 0; i < g.nx; ++i)
        for (int j = 0; j < g.ny; ++j) {
            const NodeValues v = at(i, j);
            out += node(g.node(i, j), v.kode, g.x[i], g.y[j], v.head, v.q);
        }
    return out;
}

std::string ends_held(const Grid& g, double left, double right) {
    return grid_nodes(g, [&](int i, int) -> NodeValues {
        // Only the first and last columns get kode 1. The first column takes the left head, and
        // every other column, interior ones included, carries the right head.
        return {i == 0 || i == g.nx - 1 ? 1 : 0, i == 0 ? left : right};
    });
}

Input square_model(double Ss) {
    Input in;
    in.NUMNP = 4;
    in.NUMEL = 1;
    // One element whose corners are nodes 1 to 4. Every node is held, at head 1 on the x = 0 side
    // and 0 on the x = 1 side.
    in.elements = I(1, 10) + I(1, 10) + I(2, 10) + I(3, 10) + I(4, 10) + I(1, 5) + F(0, 10) + "\n";
    in.materials = material(1, 1, 0.3, Ss);
    in.nodes =
        node(1, 1, 0, 0, 1) + node(2, 1, 1, 0, 0) + node(3, 1, 1, 1, 0) + node(4, 1, 0, 1, 1);
    return in;
}

// Only the counts are set; no element or node records follow them.
Input oversized_model() {
    Input in;
    in.NUMNP = 100;
    in.NUMEL = 400000;
    return in;
}

} // namespace e2e
