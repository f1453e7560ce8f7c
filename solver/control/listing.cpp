/*
 * Formats the solver's progress, stage and error lines and writes them to the run's channels. Each
 * message has a fixed rec layout that is parsed once, when the program starts. Most events go to
 * several channels at once: u20 (console), u8 (listing) and u110 (status), each with its own
 * wording or precision. The functions that write to u22, u56 and u110 through write_postout,
 * write_index and write_status flush straight after writing, so the line is in the file before the
 * run goes on.
 */
#include "solver/control/listing.hpp"

#include <ctime>

namespace seep {
namespace {

using rec::parse_layout;

// rec::write fills a layout's value fields in order from its value list. Here A takes the padded
// title, E13.5 takes rs.TIME and I8 takes rs.ISTEP.
const rec::Layout kConsoleHeader =
    parse_layout(R"(/ / A / / 10X "TIME =" 1P E13.5 5X "TIME STEP =" I8 /)");
// This is the listing's form of the step header. It puts the title on its own line and adds HW in
// E10.3 after "AL=".
const rec::Layout kListHeader =
    parse_layout(R"(A / "TIME =" 1P E13.5 5X "TIME STEP =" I8 "  AL=" E10.3)");
// Status lines are comma-separated fields with no text around them, one per step and one per
// change.
const rec::Layout kStatusStep = parse_layout(R"("T," E14.6 "," I10)");
const rec::Layout kRestart = parse_layout(R"(/ 20X "RECUL=" I5 /)");
const rec::Layout kIteration = parse_layout(R"(/ " CALCULATING ....ITERATION No.=" I3)");
const rec::Layout kListChange = parse_layout(
    R"(/ " MAXIMUM CHANGE IN PRESSURE HEAD DURING ITERATION" I3 " WAS" 1P E13.5 " AT NODE" I10)");
// This differs from kListChange in its shorter wording and in E13.4 instead of E13.5. Keep both in
// step when changing the fields.
const rec::Layout kConsoleChange = parse_layout(
    R"(/ " MAX. CHANGE IN PRESSURE HEAD DURING ITERATION" I3 " WAS" 1P E13.4 " AT NODE" I10)");
const rec::Layout kStatusChange = parse_layout(R"("I," E14.6 "," I10)");
const rec::Layout kInflow = parse_layout(R"(/ " CUMULATIVE INFLOW INTO SYSTEM IS =" 1P E13.5)");
const rec::Layout kWellSummary =
    parse_layout(R"(/ " DISCHARGE FROM WELL =" 1P E13.5 / " WATER LEVEL IN WELL =" E13.5 /)");
const rec::Layout kSurfaceSummary = parse_layout(
    R"(/ " POTENTIAL SURFACE FLUX =" 1P E13.5 / " MINIMUM SURFACE PRESSURE HEAD =" E13.5 /)");
const rec::Layout kWellLevel =
    parse_layout(R"(/ " WATER LEVEL IN WELL WAS," 1P E13.5 " DISCHARGE FROM AQUIFER WAS," E13.5)");
const rec::Layout kPrinting = parse_layout(R"(" //////Printing//////")");
const rec::Layout kPostout = parse_layout(R"(I20 "," E15.8 "," E15.8 ", SEC ")");
const rec::Layout kIndex = parse_layout(R"(I10 "," E15.7)");
// The status and message layouts below have no value fields, so they are written with an empty
// list.
const rec::Layout kNormalStatus = parse_layout(R"("NOMARL, 0.0  ,0  ")");
const rec::Layout kErrorStatus = parse_layout(R"("ERROR, 0.0  ,0  ")");
const rec::Layout kFinalSteady = parse_layout(R"(/ " ***** FINAL STAEDY STATE *****" /)");
const rec::Layout kInitialError =
    parse_layout(R"(/ / " ********* ERROR IN INITIAL CONDITION *********" / /)");
const rec::Layout kMeshOnly = parse_layout(R"(" **** MESH CHECK ONLY!! NORMAL TERMINATION *****")");
const rec::Layout kNodeError =
    parse_layout(R"(/ / / " <<<<<<<< NODAL POINT INFORMATION ERROR >>>>>>>>> ")");
const rec::Layout kAllRead =
    parse_layout(R"(/ / / / "*** OK! OK! ** ALL INPUT DATA HAVE BEEN READ ******")");
const rec::Layout kNormalEnd =
    parse_layout(R"(/ / "   <<<<<  OK! OK!  NORMAL TERMINATION  >>>>> ")");

} // namespace

// std::clock measures processor time used by the program, not wall time. Dividing by
// CLOCKS_PER_SEC turns it into seconds.
double cpu_seconds() {
    return static_cast<double>(std::clock()) / CLOCKS_PER_SEC;
}

std::string padded_title(const std::string& title) {
    // The title is cut to 80 characters and then padded with spaces, so the result is exactly 80
    // wide. A 12-character title gets 68 trailing spaces.
    std::string t = title.substr(0, 80);
    t.resize(80, ' ');
    return t;
}

// A step's header goes to the console, the listing (with HW) and the status file, all with the
// same TIME and ISTEP.
void write_step_headers(Channels& ch, const std::string& title, const RunState& rs, double HW) {
    const std::string t = padded_title(title);
    rec::write(ch.u20, kConsoleHeader, {t, rs.TIME, rs.ISTEP});
    rec::write(ch.u8, kListHeader, {t, rs.TIME, rs.ISTEP, HW});
    rec::write(ch.u110, kStatusStep, {rs.TIME, rs.ISTEP});
}

void write_restart_note(Channels& ch, int RECUL) {
    rec::write(ch.u20, kRestart, {RECUL});
}

void write_iteration(Channels& ch, int ITER) {
    rec::write(ch.u20, kIteration, {ITER});
}

// The same iteration result is written to three channels. The status line leaves out ITER.
void write_change(Channels& ch, int ITER, double DPMAX, int NDMAX) {
    rec::write(ch.u8, kListChange, {ITER, DPMAX, NDMAX});
    rec::write(ch.u20, kConsoleChange, {ITER, DPMAX, NDMAX});
    rec::write(ch.u110, kStatusChange, {DPMAX, NDMAX});
}

// The summary repeats the last change line from RunState on the listing and the status file, but
// not on the console. The well and surface blocks are written only when their flags in x are set.
void write_step_summary(Channels& ch, const RunState& rs, const SummaryExtras& x) {
    rec::write(ch.u8, kListChange, {rs.ITER, rs.DPMAX, rs.NDMAX});
    rec::write(ch.u110, kStatusChange, {rs.DPMAX, rs.NDMAX});
    rec::write(ch.u8, kInflow, {rs.CUMQ});
    if (x.well) rec::write(ch.u8, kWellSummary, {x.QW, x.HW});
    if (x.surface) rec::write(ch.u8, kSurfaceSummary, {x.QPOT, x.PIMAX});
}

void write_well_level(Channels& ch, double HW, double QAQ) {
    rec::write(ch.u8, kWellLevel, {HW, QAQ});
}

void write_printing(Channels& ch) {
    rec::write(ch.u20, kPrinting, {});
}

// The line is flushed at once so POSTOUT.TXT is current after every call.
void write_postout(Channels& ch, int ISTEP, double TIME, double cpu) {
    rec::write(ch.u22, kPostout, {ISTEP, TIME, cpu});
    rec::flush(ch.u22);
}

void write_index(Channels& ch, int ISTEP, double TIME) {
    rec::write(ch.u56, kIndex, {ISTEP, TIME});
    rec::flush(ch.u56);
}

void write_status(Channels& ch, bool error) {
    // The word written depends only on `error`. Both forms are literal layouts with no values.
    rec::write(ch.u110, error ? kErrorStatus : kNormalStatus, {});
    rec::flush(ch.u110);
}

void write_final_steady(Channels& ch) {
    rec::write(ch.u8, kFinalSteady, {});
    rec::write(ch.u20, kFinalSteady, {});
}

void write_initial_condition_error(Channels& ch) {
    rec::write(ch.u8, kInitialError, {});
    rec::write(ch.u20, kInitialError, {});
}

void write_mesh_check_only(Channels& ch) {
    rec::write(ch.u20, kMeshOnly, {});
    rec::write(ch.u8, kMeshOnly, {});
}

// A node error reaches the console and marks the status file ERROR, but nothing is written to the
// listing. Unlike write_status, this function does not flush.
void write_node_input_error(Channels& ch) {
    rec::write(ch.u20, kNodeError, {});
    rec::write(ch.u110, kErrorStatus, {});
}

void write_all_input_read(Channels& ch) {
    rec::write(ch.u20, kAllRead, {});
}

void write_analysis_error(Channels& ch, const std::string& message) {
    // The message is written raw, not through a layout, so any length passes unchanged, after two
    // blank lines. The flush puts it in the listing before the run stops.
    rec::write_raw(ch.u8, "\n\n ***** " + message + "\n");
    rec::flush(ch.u8);
}

void write_normal_termination(Channels& ch) {
    rec::write(ch.u20, kNormalEnd, {});
    rec::write(ch.u8, kNormalEnd, {});
}

} // namespace seep
