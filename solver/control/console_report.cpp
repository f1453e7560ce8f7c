/*
 * Implements the console report of a run: a header, tallies kept from every ended attempt and
 * step, and either a table line per print-out step or one live progress line rewritten in place,
 * then a closing summary. The tally, the stage count and the live-line flag are shared by these
 * methods. analysis_started should come before the first step, since the step pace and the
 * time-left guess are measured from it. close_line must end a live line before any other output,
 * and summary calls it itself.
 */
#include "solver/control/console_report.hpp"

#include "solver/control/solver_names.hpp"

#include <filesystem>
#include <system_error>
#include <unistd.h>

namespace seep {
namespace {

// DPMAX keeps this value in a step that was not iterated (linear flow).
constexpr double kNoChange = 1.0e28;

// Seconds as "0.42 s", "4.2 s", "42 s", "12 min 5 s" or "3 h 20 min".
std::string duration(double s) {
    // Worked cases: 0.42 gives "0.42 s", 59.6 rounds to t = 60 and gives "1 min 0 s", and 3725
    // gives "1 h 2 min". The cut-offs 0.995 and 9.95 send a value that would print as "1.00" or
    // "10.0" to the next, coarser form.
    char buf[48];
    const long long t = static_cast<long long>(s + 0.5);
    if (s < 0.995)
        std::snprintf(buf, sizeof buf, "%.2f s", s);
    else if (s < 9.95)
        std::snprintf(buf, sizeof buf, "%.1f s", s);
    else if (t < 60)
        std::snprintf(buf, sizeof buf, "%lld s", t);
    else if (t < 3600)
        std::snprintf(buf, sizeof buf, "%lld min %lld s", t / 60, t % 60);
    else
        std::snprintf(buf, sizeof buf, "%lld h %lld min", t / 3600, t % 3600 / 60);
    return buf;
}

} // namespace

// analysis_start_ starts equal to start_ and keeps that value until analysis_started resets it.
ConsoleReport::ConsoleReport(Report mode, std::FILE* out)
    : mode_(mode), out_(out), start_(std::chrono::steady_clock::now()), analysis_start_(start_) {
    // A live line needs a terminal; elsewhere the step lines are kept.
    if (mode_ == Report::Progress && !isatty(fileno(out_))) mode_ = Report::Lines;
}

double ConsoleReport::since(std::chrono::steady_clock::time_point t) const {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - t).count();
}

double ConsoleReport::elapsed() const {
    return since(start_);
}

void ConsoleReport::analysis_started() {
    analysis_start_ = std::chrono::steady_clock::now();
}

void ConsoleReport::header(const RunOptions& o, const Controls& c) {
    if (silent()) return;
    std::fprintf(out_, "seepage_solver %s\n", SEEPLINE_VERSION);
    std::fprintf(out_, "input   %s\n", o.input.c_str());
    std::fprintf(out_, "solver  %s (NSOLV %d)\n", solver_label(c.NSOLV).c_str(), c.NSOLV);
    std::fflush(out_);
}

// Every ended attempt adds its ITER whether it converged or not, so the iterations of attempts
// that were restarted are counted too.
void ConsoleReport::attempt_ended(const RunState& rs, bool) {
    tally_.iterations += rs.ITER;
}

void ConsoleReport::step_ended(const RunState& rs, const Controls& c) {
    ++tally_.steps;
    // The pace learns from the time since the analysis began and from whether this step was a
    // print-out step.
    pace_.step_ended(since(analysis_start_), rs.IPRINT);
    tally_.restarts += rs.RECUL;
    if (rs.IERR) ++tally_.unconverged;
    // A step number no greater than the previous one opens a new stage. For example, steps 0, 1,
    // 2, 3 followed by step 1 give stages 1 and then 2. The first step always opens stage 1.
    if (rs.ISTEP <= last_step_ || stage_ == 0) ++stage_;
    last_step_ = rs.ISTEP;
    if (mode_ == Report::Progress) progress_line(rs, c);
    if (mode_ == Report::Lines && rs.IPRINT) step_line(rs);
}

void ConsoleReport::step_line(const RunState& rs) {
    if (!table_started_) {
        std::fprintf(out_, "%8s %12s %6s %14s %8s %12s %10s\n", "step", "time", "iter",
                     "largest change", "at node", "cum. inflow", "elapsed s");
        table_started_ = true;
    }
    // A step whose DPMAX still holds kNoChange shows dashes for the change and its node.
    if (rs.DPMAX >= kNoChange)
        std::fprintf(out_, "%8d %12.4E %6d %14s %8s %12.4E %10.2f\n", rs.ISTEP, rs.TIME, rs.ITER,
                     "-", "-", rs.CUMQ, elapsed());
    else
        std::fprintf(out_, "%8d %12.4E %6d %14.4E %8d %12.4E %10.2f\n", rs.ISTEP, rs.TIME, rs.ITER,
                     rs.DPMAX, rs.NDMAX, rs.CUMQ, elapsed());
    std::fflush(out_);
}

void ConsoleReport::progress_line(const RunState& rs, const Controls& c) {
    // Ten lines a second are all a reader can follow; counting the steps
    // left at every step of a run of many short steps would cost more than
    // the steps themselves.
    const double now = elapsed();
    // The first call always prints, because live_line_ is still false.
    if (live_line_ && now - last_line_ < kSecondsBetweenLines) return;
    last_line_ = now;
    // The fraction is zero at step 0 or when TMAX is not positive, which avoids dividing by zero.
    const double fraction = rs.ISTEP > 0 && c.TMAX > 0 ? rs.TIME / c.TMAX : 0.0;
    const StepsAhead ahead = steps_ahead(c, rs);
    const double seconds = pace_.seconds_for(ahead);
    // At or beyond kCountedSteps steps left no time is estimated. A negative estimate from the
    // pace is shown as "?".
    const std::string left = ahead.steps >= kCountedSteps ? "many steps"
                             : seconds < 0                ? "?"
                                                          : duration(seconds);
    // The leading carriage return rewrites the same terminal line, and the trailing spaces cover
    // what is left of a longer previous line.
    std::fprintf(out_,
                 "\rstage %d  step %d  time %.4E / %.4E (%5.1f%%)  iter %d  elapsed %s  left %s   ",
                 stage_, rs.ISTEP, rs.TIME, c.TMAX, 100 * fraction, rs.ITER, duration(now).c_str(),
                 left.c_str());
    std::fflush(out_);
    live_line_ = true;
}

// Does nothing when no live line is open, so it can be called at any time.
void ConsoleReport::close_line() {
    if (!live_line_) return;
    std::fputc('\n', out_);
    std::fflush(out_);
    live_line_ = false;
}

void ConsoleReport::summary(const std::vector<std::string>& files, double cpu,
                            const std::string& balance, const std::string& status) {
    if (silent()) return;
    close_line();
    std::fprintf(out_, "steps %d, iterations %d, restarts %d, unconverged steps %d, CPU %.2f s\n",
                 tally_.steps, tally_.iterations, tally_.restarts, tally_.unconverged, cpu);
    if (!balance.empty()) std::fprintf(out_, "%s\n", balance.c_str());
    // Files whose size cannot be read are skipped without a message. The others are shown with
    // absolute, normalized paths.
    for (const std::string& f : files) {
        std::error_code ec;
        const auto size = std::filesystem::file_size(f, ec);
        if (ec) continue;
        const std::string shown = std::filesystem::absolute(f).lexically_normal().string();
        std::fprintf(out_, "wrote   %s (%llu bytes)\n", shown.c_str(),
                     static_cast<unsigned long long>(size));
    }
    std::fprintf(out_, "status  %s\n", status.c_str());
    // The heading is printed only when there are closing lines to follow it.
    if (!closing_.empty()) std::fprintf(out_, "observations at the last step:\n");
    for (const std::string& line : closing_) std::fprintf(out_, "  %s\n", line.c_str());
    std::fflush(out_);
}

} // namespace seep
