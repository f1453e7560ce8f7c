/*
 * Reads the first stage's input, writes the results header, checks the mesh and then drives the
 * stages and steps of the problem type KSTAGE until a continuation record asks for no more. The
 * driver loop calls run_step, then end_stage for as long as a stage has ended, and finally checks
 * the pace of the run. run_step repeats begin_step and iterate_step, halving DT on each
 * unconverged attempt, records the water balance, prints the step and lets decide choose the next
 * step or stage. Model, Work and the RunState fields ISTEP, TIME, DT, RECUL, IPRINT and KSTAGE are
 * shared and changed by all of these helpers.
 */
#include "solver/control/analysis.hpp"

#include "common/app/failure.hpp"

#include "solver/control/balance_step.hpp"
#include "solver/control/interruption.hpp"
#include "solver/control/iteration.hpp"
#include "solver/control/listing.hpp"
#include "solver/control/run_observer.hpp"
#include "solver/control/singular.hpp"
#include "solver/control/time_advance.hpp"
#include "solver/input/boundary_input.hpp"
#include "solver/input/control_records.hpp"
#include "solver/input/materials_input.hpp"
#include "solver/input/mesh_check.hpp"
#include "solver/input/nodes.hpp"
#include "solver/input/stage_change.hpp"
#include "solver/physics/switching.hpp"
#include "solver/results/discharges.hpp"
#include "solver/results/finite_results.hpp"
#include "solver/results/velocities.hpp"

#include <cstdio>

namespace seep {

// Boundary data, time record, echo, materials and nodes of the first stage.
NodeReading read_model(Channels& ch, Model& m) {
    // The boundary and time records are read before they are echoed, and materials before nodes,
    // in the order the records stand in the input file.
    read_boundaries(ch.u5, m.c, m.bnd, m.st);
    read_time_record(ch.u5, m.c, ch.con);
    echo_controls(ch.u8, m.c, m.mesh);
    echo_boundaries(ch.u8, m.c, m.bnd, m.st);
    read_materials(ch.u5, m.c, m.mat, ch.u8);
    return read_nodes(ch.u5, m.c, m.mesh, m.st, m.bnd, ch.u20, ch.u8);
}

namespace {

// The mesh geometry and title go into the results file once, before any step is written.
results::Header results_header(const Model& m) {
    results::Header h;
    h.title = padded_title(m.c.TITLE);
    h.NUMNP = m.mesh.NUMNP;
    h.X = m.mesh.X;
    h.Y = m.mesh.Y;
    h.NUMEL = m.mesh.NUMEL;
    h.KX = m.mesh.KX;
    h.SINA = m.mesh.SINA;
    h.COSA = m.mesh.COSA;
    return h;
}

// VX and VY must hold this step's element velocities; print_step computes them, and early_end
// zeroes them.
void write_results_step(Channels& ch, const Model& m, const Work& w, const RunState& rs) {
    results::write_step(ch.u10, rs.ISTEP, rs.TIME, m.st.KODE, m.st.P, m.st.Q, w.VX, w.VY);
}

// Problem types outside 1, 0, -1, -2 run as the nearest of them.
int effective_stage_type(int KSTAGE) {
    // For example, KSTAGE 3 runs as 0 and KSTAGE -5 runs as -1.
    if (KSTAGE > 1) return 0;
    if (KSTAGE < -2) return -1;
    return KSTAGE;
}

void start_stage(RunState& rs) {
    // A nonsteady stage starts at step 1 at the end of its first interval; with DT = 0.5 that
    // gives TIME 0.5 and ISTEP 1. Other types start with the steady step 0 at time 0.
    if (rs.KSTAGE < 0) {
        rs.TIME = rs.DT;
        rs.ISTEP = 1;
    } else {
        rs.TIME = 0.0;
        rs.ISTEP = 0;
    }
    rs.RECUL = 0;
    rs.IPRINT = true;
}

// Step start up to the iteration: headers, saved or restored step state,
// boundary tables and well at mid-step, surface flux.
void begin_step(Channels& ch, Model& m, Work& w, RunState& rs) {
    rs.ITER = 0;
    write_step_headers(ch, m.c.TITLE, rs, m.st.HW);
    // RECUL 0 is a step's first attempt, so its starting state is saved; a restart restores that
    // state, so the halved step starts from the same heads.
    if (rs.RECUL == 0) {
        save_step_state(w.copies, m.st, m.c.NUMNP);
    } else {
        restore_step_state(w.copies, m.st, m.c.NUMNP);
        write_restart_note(ch, rs.RECUL);
    }
    rs.DPMAX = 1.0e28;
    // Only nonsteady steps move the well and the time tables to mid-step. The steady step instead
    // releases head-table nodes and only reports how many there were.
    if (rs.ISTEP > 0) {
        if (well_present(m.c)) update_well(m.c, m.mesh, m.mat, m.bnd, m.st, rs.DT);
        apply_time_tables(m.c, m.mesh, m.bnd, m.st, rs.TIME, rs.DT);
        name_tables_past_their_end(ch, m.bnd, table_time(rs.TIME, rs.DT), w.table_ends);
    } else if (const int released = release_heads_below_nodes(m.c, m.bnd, m.st); released > 0) {
        std::fprintf(stderr,
                     "seepage_solver: note: %d node(s) of head-table boundaries lie above the "
                     "head the input gives them; the steady step does not hold them\n",
                     released);
    }
    // The surface flux is applied to every step, and the flag tells it whether the step is
    // nonsteady.
    apply_surface_flux(m.c, m.bnd, m.st, rs.ISTEP > 0, rs.TIME, rs.DT);
}

SummaryExtras summary_extras(const Model& m) {
    SummaryExtras x;
    x.well = well_present(m.c);
    x.QW = m.bnd.QW;
    x.HW = m.st.HW;
    x.surface = m.c.NINF > 0;
    x.QPOT = m.st.QPOT;
    x.PIMAX = m.bnd.PIMAX;
    return x;
}

// A result beyond the largest real stops the run before anything shows it.
void require_finite(const std::string& overflow, const RunState& rs) {
    // An empty string means every value was finite.
    if (overflow.empty()) return;
    throw AnalysisError(overflow_message(overflow, rs.ISTEP, rs.TIME));
}

void print_step(Channels& ch, const Model& m, Work& w, RunState& rs) {
    // Velocities are computed from the new heads first, so both finite checks run before any table
    // or file shows the step.
    compute_velocities(m.mesh, m.mat, m.c, m.st.P, w.VX, w.VY);
    require_finite(non_finite_nodal(m.st.P, m.st.Q), rs);
    require_finite(non_finite_velocity(w.VX, w.VY), rs);
    write_printing(ch);
    print_nodal_table(ch.u8, m.c.NUMNP, m.c.IFLOW, m.st.P, m.mesh.Y, m.st.Q);
    print_flux_table(ch.u8, m.c.NUMNP, m.st.Q);
    print_velocities(ch.u8, m.c, m.mesh, w.VX, w.VY, rs.TIME, rs.ISTEP);
    write_postout(ch, rs.ISTEP, rs.TIME, cpu_seconds() - rs.cpu_start);
    write_results_step(ch, m, w, rs);
    write_index(ch, rs.ISTEP, rs.TIME);
    // Clearing IPRINT keeps this step from printing twice. start_stage and the stage switch in
    // decide set it again.
    rs.IPRINT = false;
}

// Step end from the well line on: well line, print-out block.
void finish_step(Channels& ch, Model& m, Work& w, RunState& rs) {
    notify_step(rs, m.c);
    if (well_present(m.c)) write_well_level(ch, m.st.HW, m.st.QAQ);
    // A step prints only while IPRINT is set; restarts clear it.
    if (rs.IPRINT) print_step(ch, m, w, rs);
    stop_if_interrupted(ch, step_reached(rs));
}

void add_inflow(const Model& m, RunState& rs) {
    double sum = 0.0;
    // Q is indexed from 1 to NUMNP. With a sum of 2.0 and DT 0.5, CUMQ grows by 1.0.
    for (int i = 1; i <= m.c.NUMNP; ++i) sum += m.st.Q[i];
    rs.CUMQ = rs.CUMQ + rs.DT * sum;
}

// What run_step, decide and end_stage hand back to the driver loop in run_analysis.
enum class Next { StepStart, StageEnd, Return };

// A stage that can no longer reach TMAX: the reason closes the list file,
// fort.110 gets its ERROR line, and the run ends with the stalled status.
[[noreturn]] void stop_stalled(Channels& ch, const std::string& why) {
    write_analysis_error(ch, why);
    write_status(ch, true);
    throw app::Failure(app::kStalled, why);
}

// The stage decision after a finished step.
Next decide(Channels& ch, Model& m, RunState& rs) {
    // A type-1 stage is a single steady step. A KSTAGE of -2 at ISTEP 0 is the closing steady step
    // that end_stage started, so it ends the stage.
    if (rs.KSTAGE == 1) return Next::StageEnd;
    if (rs.KSTAGE == -2 && rs.ISTEP == 0) return Next::StageEnd;
    // A type-0 stage has finished its steady step: block A is read, the steady heads are kept in
    // P1, and the stage continues as nonsteady (-1) from step 1 at TIME = DT.
    if (rs.KSTAGE >= 0 && rs.ISTEP == 0) {
        read_block_a(ch.u5, m.c, m.mesh, m.bnd, m.st, m.c.NSF, ch.u20, ch.u8);
        m.st.P1 = m.st.P;
        rs.KSTAGE = -1;
        rs.TIME = m.c.DT;
        rs.DT = m.c.DT;
        rs.ISTEP = 1;
        rs.RECUL = 0;
        rs.IPRINT = true;
        return Next::StepStart;
    }
    // The well balance of the next step starts from the level this one reached.
    m.st.HW1 = m.st.HW;
    // advance_time is told whether ICONF is below 1; each of its outcomes is mapped to the
    // driver's next move or to a stop.
    switch (advance_time(m.c, m.c.ICONF < 1, rs)) {
    case Advance::NextStep:
        return Next::StepStart;
    case Advance::StageEnd:
        return Next::StageEnd;
    case Advance::PrintTimesExhausted:
        write_status(ch, true);
        throw rec::StopCode{9999};
    case Advance::Stalled:
        stop_stalled(ch, stalled_time_message(rs.TIME, rs.DT, m.c.TMAX));
    }
    // Reached only if advance_time returns a value outside the four cases above.
    return Next::StageEnd;
}

// Stage end: the final steady step of KSTAGE -2, or a continuation record.
Next end_stage(Channels& ch, Model& m, RunState& rs) {
    // After the nonsteady steps of a KSTAGE -2 stage, one more steady step runs at ISTEP 0 and
    // TIME 0. Its decide returns StageEnd, and this branch is then skipped because ISTEP is 0.
    if (rs.KSTAGE == -2 && rs.ISTEP != 0) {
        rs.ISTEP = 0;
        rs.TIME = 0.0;
        write_final_steady(ch);
        rs.RECUL = 0;
        return Next::StepStart;
    }
    // A continuation count below 1 ends the run normally, with the status taken from IERR.
    if (read_continuation(ch.u5) < 1) {
        write_status(ch, rs.IERR);
        return Next::Return;
    }
    read_block_b(ch.u5, m.c, m.mesh, m.st, ch.u8);
    rs.DT = m.c.DT;
    // The next stage starts from the heads in P1. KSTAGE is not reset here, so a type-0 stage that
    // switched to -1 continues as -1.
    m.st.P = m.st.P1;
    rs.CUMQ = 0.0;
    rs.ITER = 0;
    rs.RECUL = 0;
    start_stage(rs);
    return Next::StepStart;
}

// Runs one step (with its restarts) to its end; Return after a fatal end.
Next run_step(Channels& ch, Model& m, Work& w, RunState& rs) {
    for (;;) {
        // One attempt per pass of the loop. A converged or finally accepted attempt leaves the
        // loop; an unconverged one is retried with half the step.
        begin_step(ch, m, w, rs);
        const IterationEnd end = iterate_step(ch, m, w, rs);
        notify_attempt(rs, end == IterationEnd::Converged);
        if (end == IterationEnd::Fatal) {
            rs.end = AnalysisEnd::InitialCondition;
            write_initial_condition_error(ch);
            write_status(ch, true);
            return Next::Return;
        }
        if (end == IterationEnd::Converged) {
            // Converged nonsteady steps add their inflow and balance. The steady step records
            // rates, joining the stage when KSTAGE is -2.
            if (rs.ISTEP > 0) {
                add_inflow(m, rs);
                require_finite(non_finite_nodal(m.st.P, m.st.Q), rs);
                require_finite(non_finite_inflow(rs.CUMQ), rs);
                write_step_summary(ch, rs, summary_extras(m));
                record_balance(ch, m, w, {rs.ISTEP, rs.TIME, rs.DT});
            } else {
                record_steady_balance(ch, m, w, rs.KSTAGE == -2);
            }
            break;
        }
        // TIME is moved back to the middle of the failed interval: TIME 2.0 with DT 1.0 becomes
        // TIME 1.5 with DT 0.5.
        rs.TIME = rs.TIME - rs.DT + rs.DT / 2;
        rs.DT = rs.DT / 2;
        rs.ITER = 0;
        rs.IPRINT = false;
        // RECUL counts the restarts; begin_step restores the saved state whenever it is nonzero.
        if (rs.RECUL < m.c.NRECUL) {
            rs.RECUL += 1;
            continue;
        }
        // With the restarts used up, the unconverged step is accepted. Its balance row covers the
        // interval of the attempt that just failed: in the example, TIME 2.0 with DT 1.0.
        require_finite(non_finite_nodal(m.st.P, m.st.Q), rs);
        write_step_summary(ch, rs, summary_extras(m));
        record_balance(ch, m, w, {rs.ISTEP, rs.TIME + rs.DT, 2 * rs.DT}); // DT is already halved
        break;
    }
    finish_step(ch, m, w, rs);
    return decide(ch, m, rs);
}

void early_end(Channels& ch, const Model& m, Work& w, RunState& rs) {
    // Without analysis, one step 0 with zero velocities still follows the results header already
    // written.
    rs.ISTEP = 0;
    rs.TIME = 0.0;
    write_postout(ch, 0, 0.0, cpu_seconds() - rs.cpu_start);
    w.VX.assign(m.mesh.NUMEL + 1, 0.0);
    w.VY.assign(m.mesh.NUMEL + 1, 0.0);
    write_results_step(ch, m, w, rs);
}

} // namespace

void run_analysis(Channels& ch, Model& m, Work& w, RunState& rs) {
    // A node-number error ends the run with exit class kBadInput after the listing lines and the
    // termination banner.
    if (const NodeReading nodes = read_model(ch, m); !nodes.ok()) {
        // The run ends with the lines this error has always written, the
        // termination banner included, and then as every other input error:
        // status 2 and the record's file, line and columns.
        write_node_input_error(ch);
        write_normal_termination(ch);
        throw app::Failure(app::kBadInput, nodes.error);
    }
    write_all_input_read(ch);
    // The header is written before the mesh check, so an early end still leaves a results file
    // with a header and a step.
    results::write_header(ch.u10, results_header(m));
    const bool mesh_error = check_mesh(m.mesh, ch.u8);
    // check_mesh returns true on a mesh error. IMESH > 0 asks for the mesh check alone.
    if (mesh_error || m.c.IMESH > 0) {
        rs.end = mesh_error ? AnalysisEnd::MeshError : AnalysisEnd::MeshCheckOnly;
        if (!mesh_error) write_mesh_check_only(ch);
        early_end(ch, m, w, rs);
        return;
    }
    if (m.c.NWL1 != 0) set_initial_well_codes(m.c, m.bnd, m.st);
    notify_input_read(rs, m);
    // The velocity arrays are indexed from 1, hence NUMEL + 1 entries.
    w.VX.assign(m.mesh.NUMEL + 1, 0.0);
    w.VY.assign(m.mesh.NUMEL + 1, 0.0);
    size_props(w.props, m.c.NUMNP);
    rs.KSTAGE = effective_stage_type(m.c.KSTAGE);
    rs.DT = m.c.DT;
    start_stage(rs);
    Next next = Next::StepStart;
    PaceWatch pace;
    while (next != Next::Return) {
        next = run_step(ch, m, w, rs);
        while (next == Next::StageEnd) next = end_stage(ch, m, rs);
        // The pace is checked only when another step is about to start.
        if (next == Next::StepStart && stage_stalled(pace, rs, m.c.TMAX))
            stop_stalled(ch, stalled_pace_message(pace, rs, m.c.TMAX));
    }
}

} // namespace seep
