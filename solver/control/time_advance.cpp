/*
 * Works out the next nonsteady step and guards against stages that stop moving. advance_time
 * updates RunState in place: it records the previous step, grows DT, snaps the step onto the next
 * print-out time or onto TMAX, and returns the branch the caller's step loop takes. stage_stalled
 * keeps a PaceWatch between calls and compares the peak step of each window of steps with the
 * window before it. The two message functions format the reasons the run stops.
 */
#include "solver/control/time_advance.hpp"

#include <algorithm>
#include <cmath>
#include <sstream>

namespace seep {
namespace {

// Index (1-based) of the first print-out time after TIME, 0 when none is left.
int next_print_time(const Controls& c, double TIME) {
    // TPRINT is 1-based. A TIME before the first print time gives 1: TIME 0.5 with TPRINT[1] = 1
    // gives 1. A TIME at or past TPRINT[NT] gives 0.
    if (TIME < c.TPRINT[1]) return 1;
    for (int k = 2; k <= c.NT; ++k)
        if (c.TPRINT[k - 1] <= TIME && TIME < c.TPRINT[k]) return k;
    return 0;
}

} // namespace

Advance advance_time(const Controls& c, bool nonlinear, RunState& rs) {
    rs.ISTEP += 1;
    rs.DTPREV = rs.DT;
    rs.IERR = false;
    // An unconverged nonlinear step ends the stage with IERR set. ISTEP and DTPREV have already
    // been advanced by then.
    if (c.ITMAX > 0 && nonlinear && rs.DPMAX > c.TOL) {
        rs.IERR = true;
        return Advance::StageEnd;
    }
    // A TIME within 0.001 DT of TMAX counts as reached.
    if (std::abs(rs.TIME - c.TMAX) <= kTmaxTolerance * rs.DT) return Advance::StageEnd;
    if (rs.DT < c.DTMAX) rs.DT = rs.DT * c.DMUL;
    rs.DT = std::min(rs.DT, c.DTMAX);
    if (c.NT >= 1) {
        const int k = next_print_time(c, rs.TIME);
        if (k == 0) return Advance::PrintTimesExhausted;
        const double r = c.TPRINT[k] - rs.TIME;
        // When the print time lies within 1.2 DT, DT becomes the exact gap. With DT 1.0 and a gap
        // of 1.15, 0.15 ≤ 0.2, so DT becomes 1.15. A print time past TMAX keeps that DT but falls
        // through to the TMAX cut below.
        if (r - rs.DT <= kSnapFraction * rs.DT) {
            rs.DT = r;
            if (c.TPRINT[k] <= c.TMAX) {
                rs.TIME = c.TPRINT[k];
                rs.IPRINT = true;
                rs.RECUL = 0;
                return Advance::NextStep;
            }
        }
    }
    double t = rs.TIME + rs.DT;
    // A step that overshoots TMAX, or stops less than 0.2 DT short of it, is stretched or cut so
    // that it ends exactly at TMAX.
    if (t > c.TMAX || std::abs(c.TMAX - t) < kSnapFraction * rs.DT) {
        rs.DT = c.TMAX - rs.TIME;
        t = c.TMAX;
    }
    // A DMUL below 1 may shrink the step until TIME + DT rounds to TIME; the
    // stage would then never reach TMAX.
    if (!(t > rs.TIME)) return Advance::Stalled;
    rs.TIME = t;
    rs.RECUL = 0;
    return Advance::NextStep;
}

std::string stalled_time_message(double TIME, double DT, double TMAX) {
    std::ostringstream o;
    o.precision(10);
    o << "time step " << DT << " no longer moves TIME = " << TIME << " on towards TMAX = " << TMAX
      << " (the multiply factor DMUL shrinks the step)";
    return o.str();
}

bool stage_stalled(PaceWatch& w, const RunState& rs, double TMAX) {
    // A gap in ISTEP, which means a new stage, or an ISTEP below 1 resets the watch.
    if (rs.ISTEP < 1 || rs.ISTEP != w.last_step + 1) {
        w = PaceWatch{};
        w.last_step = rs.ISTEP;
        if (rs.ISTEP < 1) return false;
    }
    w.last_step = rs.ISTEP;
    w.peak = std::max(w.peak, rs.DT);
    if (++w.in_window < kPaceWindow) return false;
    // The first full window always counts as grown, because there is no earlier peak to compare it
    // with.
    const bool grew = w.last_peak == 0.0 || w.peak > w.last_peak;
    const double to_go = TMAX - rs.TIME;
    // A peak of 1e-9 with 1.0 still to go needs 1e9 steps, which is more than 1e7, so the stage
    // has stalled.
    if (!grew && to_go > kMostSteps * w.peak) return true;
    w.last_peak = w.peak;
    w.peak = 0.0;
    w.in_window = 0;
    return false;
}

std::string stalled_pace_message(const PaceWatch& w, const RunState& rs, double TMAX) {
    std::ostringstream o;
    o.precision(6);
    o << "the analysis has stalled at TIME = " << rs.TIME << " (step " << rs.ISTEP
      << "): the time step has stopped growing, the largest of the last " << kPaceWindow
      << " steps being " << w.peak << ", and even at that step the " << TMAX - rs.TIME
      << " still to go to TMAX = " << TMAX << " would take more than "
      << static_cast<long long>(kMostSteps)
      << " further steps (restarts or DTMAX hold the step down: look at the boundary values "
         "and the time control)";
    return o.str();
}

} // namespace seep
