#pragma once
// Builds an input data file from its control values and record groups, each
// written in its fixed columns.
#include "tests/support/e2e_support.hpp"

#include <functional>
#include <string>
#include <vector>

namespace e2e {

struct Input {
    std::string title = "TEST MODEL";
    int NUMNP = 0, NUMEL = 0, IFLOW = 0, ICONF = 1, NUMMAT = 1, IHEAD = 0, ITABLE = -1, ITMAX = 0,
        ITHETA = 1, NSF = 0;
    int NBH = 0, NNBH = 0, NTBH = 0;
    double OMEGA = 0.0;
    int IPCGDB = 0;
    int NWL1 = 0, IWBOT = 0, IWTOP = 0, NWL2 = 0;
    int NINF = 0, NTINF = 0, NBQ = 0, NNBQ = 0, NTBQ = 0, IFAC = 0;
    int NRECUL = 0, NT = 0, ITMAX0 = 0, KSTAGE = 1, NVAR = 0, NNSF = 0, VELC = 1, IMESH = 0,
        INCOR = 1, ITYPE = 0, IELFMT = 0, INPFMT = 0, NSOLV = 0, ICON = 0;
    std::vector<int> NTKR, NTPH; // per material, when ITABLE != -1
    std::string elements;        // element records
    std::string boundary_groups; // seepage faces .. well, as they stand in the file
    double DT = 1, DTMAX = 1, DMUL = 1, TMAX = 1, TOL = 0.001, PCGTOL = 0;
    int PCGFAC = 0;
    std::vector<double> TPRINT;
    std::string materials;     // material records and tables
    std::string nodes;         // node records
    std::string stages = "\n"; // stage-change records; a blank continuation record ends

    std::string text() const;
};

// One material record (7F10.0).
std::string material(double KX, double KZ, double POROSITY, double Ss, double THR = 0,
                     double FAN = 0);
// Pairs written three to a line with 6F10.0.
std::string pairs(const std::vector<double>& values);
// One node record (I10, I5, 5F10.0).
std::string node(int n, int kode, double x, double y, double head, double q = 0);

// A deck on grid g: its node and element counts and its element records
// (material 1) filled in, every other value at its default.
Input grid_model(const Grid& g);

// What the node record of one grid node holds besides its number and place.
struct NodeValues {
    int kode = 0;
    double head = 0;
    double q = 0;
};

// The node records of grid g, up each column, node (i, j) holding at(i, j).
std::string grid_nodes(const Grid& g, const std::function<NodeValues(int i, int j)>& at);

// The node records of grid g with the heads of its first and last columns
// held at `left` and `right`, every other node free (written at `right`).
std::string ends_held(const Grid& g, double left, double right);

// One quadrilateral on four nodes, a unit square of specific storage Ss:
// steady confined flow from head 1 on its left side (nodes 1 and 4) to head 0
// on its right side (nodes 2 and 3).
Input square_model(double Ss);

// A model that declares 100 nodes and 400,000 elements and gives none of
// them: its first storage check asks BS = 1,601,617 and IB = 2,400,310 words,
// beyond the default POOLR and POOLI, before any element is read.
Input oversized_model();

} // namespace e2e
