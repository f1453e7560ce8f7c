#pragma once
// The lines the analysis writes while it runs: step headers, iteration and
// change lines, step summaries, the print-out marker, POSTOUT.TXT, fort.110
// and fort.56, and the stage and error messages.
#include "solver/control/channels.hpp"
#include "solver/control/run_state.hpp"

#include <string>

namespace seep {

// What the step summary shows besides the change line and the inflow.
struct SummaryExtras {
    bool well = false;
    double QW = 0.0, HW = 0.0;
    bool surface = false;
    double QPOT = 0.0, PIMAX = 0.0;
};

std::string padded_title(const std::string& title); // 80 characters

void write_step_headers(Channels& ch, const std::string& title, const RunState& rs, double HW);
void write_restart_note(Channels& ch, int RECUL);
void write_iteration(Channels& ch, int ITER);
void write_change(Channels& ch, int ITER, double DPMAX, int NDMAX);
void write_step_summary(Channels& ch, const RunState& rs, const SummaryExtras& x);
void write_well_level(Channels& ch, double HW, double QAQ);
void write_printing(Channels& ch);
void write_postout(Channels& ch, int ISTEP, double TIME, double cpu);
void write_index(Channels& ch, int ISTEP, double TIME);
void write_status(Channels& ch, bool error); // NOMARL or ERROR
void write_final_steady(Channels& ch);
void write_initial_condition_error(Channels& ch);
void write_mesh_check_only(Channels& ch);
void write_node_input_error(Channels& ch);
void write_all_input_read(Channels& ch);
// A run stopped by a singular system: the reason, naming the node, closes the
// list file (the console gets it from the program's error report).
void write_analysis_error(Channels& ch, const std::string& message);
void write_normal_termination(Channels& ch);

} // namespace seep
