// The echo of the control records, time record and print-out times.
#include "solver/input/control_records.hpp"

namespace seep {

namespace {

void echo_flow_type(rec::OutChannel& u8, const Controls& c) {
    static const rec::Layout kFlow[4] = {
        rec::parse_layout(R"x(/ / / " HORIZONTAL PLANE FLOW" /)x"),
        rec::parse_layout(R"x(/ / / " AXISYMMETRIC FLOW" /)x"),
        rec::parse_layout(R"x(/ / / " VERTICAL PLANE FLOW" /)x"),
        rec::parse_layout(R"x(/ / / " AXISYMMETRIC FLOW TO A WELL WITH PRESCRIBED DISCHARGE" /)x"),
    };
    // The index picks the layout directly. An IFLOW_READ outside 0..3 writes no flow-type line.
    if (c.IFLOW_READ >= 0 && c.IFLOW_READ <= 3) rec::write(u8, kFlow[c.IFLOW_READ], {});
}

void echo_problem_type(rec::OutChannel& u8, const Controls& c) {
    static const rec::Layout kSteady =
        rec::parse_layout(R"x(/ / "***** ONLY STEADY PROBLEM *******" /)x");
    static const rec::Layout kInitial =
        rec::parse_layout(R"x(/ / "***** INITIAL STEADY ---> NONSTEADY PROBLEM *****" /)x");
    static const rec::Layout kNonsteady =
        rec::parse_layout(R"x(/ / "***** ONLY NONSTEADY PROBLEM *******" /)x");
    static const rec::Layout kFinal =
        rec::parse_layout(R"x(/ / "***** NONSTEADY ----> FINAL STEADY  PROBLEM *****" /)x");
    // Only the KSTAGE values 1, 0, -1 and -2 print a problem-type line. Any other value prints
    // none.
    if (c.KSTAGE == 1) rec::write(u8, kSteady, {});
    if (c.KSTAGE == 0) rec::write(u8, kInitial, {});
    if (c.KSTAGE == -1) rec::write(u8, kNonsteady, {});
    if (c.KSTAGE == -2) rec::write(u8, kFinal, {});
}

void echo_regime(rec::OutChannel& u8, const Controls& c) {
    static const rec::Layout kConfined =
        rec::parse_layout(R"x(/ / / "////// CONFIND or linear GROUND WATER FLOW //// " /)x");
    static const rec::Layout kUnconfined =
        rec::parse_layout(R"x(/ / / "//// UNCONFIND or nonlinear GROUND WATER FLOW ////" /)x");
    // ICONF 1 is confined and anything below 1 is unconfined. A value above 1 prints neither line.
    if (c.ICONF == 1) rec::write(u8, kConfined, {});
    if (c.ICONF < 1) rec::write(u8, kUnconfined, {});
}

void echo_header(rec::OutChannel& u8, const Controls& c, const Mesh& m) {
    static const rec::Layout kHeader = rec::parse_layout(
        R"x(/ / / A / / " NUMBER OF NODAL POINTS-------" I10 /)x"
        R"x( " BAND WIDTH ------------------" I10 / " NUMBER OF ELEMENTS ----------" I10 /)x"
        R"x( " NUMBER OF MATERIALS ---------" I10 / " MAX NUMBER OF ITERATIONS ----" I10 /)x"
        R"x( " MAX NUMBER OF ITERATIONS(T=0)" I10 / " ELEMENT TYPE TRIAN/0 IPARTA/1" I10 /)x"
        R"x( " SOLVER CHOICE GE/0 PCG/1     " I10 /)x");
    static const rec::Layout kOmega =
        rec::parse_layout(R"x(/ " OMEGA [P1*OMEGA+P*(1.0-OMEGA)] = " F10.5 /)x");
    // Values fill the header layout in order: TITLE for the A field, then eight integers. MBAND
    // comes from the mesh, not the controls.
    rec::write(u8, kHeader,
               {c.TITLE, c.NUMNP, m.MBAND, c.NUMEL, c.NUMMAT, c.ITMAX, c.ITMAX0, c.ITYPE, c.NSOLV});
    rec::write(u8, kOmega, {c.OMEGA});
}

void echo_time(rec::OutChannel& u8, const Controls& c) {
    static const rec::Layout kTime = rec::parse_layout(
        R"x(/ " INITIAL TIME----------- " 1P E10.3 / " MAXIMUM TIME----------- " E10.3 /)x"
        R"x( " MULTIPLY FACTOR-------- " E10.3 / " FINAL TIME------------- " E10.3 /)x"
        R"x( " PRINT OUT STEP-(NT)---- " I10 / " MINIMUM ERROR---------- " E10.3 /)x");
    // The times stop the layout at the first slot without a value, so the
    // closing empty line is written on its own whatever the count.
    static const rec::Layout kPrintTimes =
        rec::parse_layout(R"x(/ " *** PRINT OUT TIME INFORMATION ***" / (10X 5(1P E20.4)))x");
    static const rec::Layout kEmpty = rec::parse_layout("()");
    rec::write(u8, kTime, {c.DT, c.DTMAX, c.DMUL, c.TMAX, c.NT, c.TOL});
    // Print-out times are echoed only when NT is positive, from TPRINT[1] to TPRINT[NT]. Slot 0 is
    // unused.
    if (c.NT <= 0) return;
    std::vector<rec::Value> times;
    for (int k = 1; k <= c.NT; ++k) times.emplace_back(c.TPRINT[k]);
    // The parenthesised group repeats, so the times go five to a line after a ten-column indent.
    rec::write(u8, kPrintTimes, times);
    rec::write(u8, kEmpty, {});
}

} // namespace

void echo_controls(rec::OutChannel& u8, Controls& c, const Mesh& m) {
    echo_flow_type(u8, c);
    // IFLOW 3 becomes 1 for the rest of the run. The flow-type echo above reads IFLOW_READ, so its
    // title is unaffected by this change.
    if (c.IFLOW == 3) c.IFLOW = 1;
    echo_problem_type(u8, c);
    echo_regime(u8, c);
    // The header shows ITMAX as it stands now. For a stage with seepage faces, read_boundaries
    // later raises it to at least 3.
    echo_header(u8, c, m);
    echo_time(u8, c);
}

} // namespace seep
