/*
 * Fits the fitted parameters by bounded weighted least squares with Ceres, getting every value and
 * derivative from model runs. fit evaluates the start point, then lets Ceres drive RecordsCost,
 * which turns fitted coordinates into written values and asks ModelRuns for one run or a whole
 * finite-difference batch. IterationLog reads the live coordinates after each iteration and
 * reports the growing table. After the solve, the Jacobian and the simulated values are taken
 * again at the optimum for the statistics.
 */
#include "study/calibration/fit.hpp"

#include "common/app/failure.hpp"

#include <ceres/ceres.h>

namespace study {
namespace {

// Sum of squared weighted residuals: weight 2, simulated 5, measured 4 gives residual 2 and adds
// 4; Ceres's cost is half of this.
double objective_of(const Calibration& c, const Evaluation& e) {
    double sum = 0.0;
    for (std::size_t i = 0; i < c.records.size(); ++i) {
        const double r = c.records[i].weight * (e.simulated[i] - c.records[i].value);
        sum += r * r;
    }
    return sum;
}

// The model as Ceres sees it: the fitted coordinates in, the weighted
// residuals (and their finite-difference Jacobian) out.
class RecordsCost : public ceres::CostFunction {
  public:
    // One residual per record and one parameter block holding every fitted coordinate in
    // c.fitted() order.
    RecordsCost(const Calibration& c, ModelRuns& runs) : c_(c), runs_(runs), fitted_(c.fitted()) {
        set_num_residuals(static_cast<int>(c.records.size()));
        mutable_parameter_block_sizes()->push_back(static_cast<int>(fitted_.size()));
    }

    bool Evaluate(double const* const* parameters, double* residuals,
                  double** jacobians) const override {
        const std::vector<double> theta(parameters[0], parameters[0] + fitted_.size());
        // Passing through as_written makes the evaluated point the values the members are actually
        // given.
        const std::vector<double> x = runs_.as_written(natural_values(c_, theta));
        // Returning false makes Ceres treat the trial point as failed and shorten its step.
        if (jacobians && jacobians[0]) return with_jacobian(x, residuals, jacobians[0]);
        const Evaluation e = runs_.evaluate({x})[0];
        if (!e.ok) return false;
        write_residuals(e, residuals);
        return true;
    }

  private:
    // One perturbed run of one fitted coordinate for the finite-difference Jacobian.
    struct Probe {
        std::size_t column = 0; // into fitted_
        double direction = 1.0;
        double step = 0.0;     // intended, in the fitted coordinate
        std::vector<double> x; // as written
        double taken = 0.0;    // the step the written values make
    };

    void write_residuals(const Evaluation& e, double* residuals) const {
        for (std::size_t i = 0; i < c_.records.size(); ++i)
            residuals[i] = c_.records[i].weight * (e.simulated[i] - c_.records[i].value);
    }

    // For step 0.01: a log coordinate at t = -5 gets 0.05 and at t = 0.2 gets 0.01; a plain one at
    // t = 3 gets 0.03, and at t = 0 with bounds 0 and 10 gets 0.1.
    double first_step(std::size_t k, double t) const {
        const FitParameter& p = c_.parameters[fitted_[k]];
        const double step = p.step > 0.0 ? p.step : c_.settings.step;
        if (p.log) return step * std::max(std::abs(t), 1.0);
        if (t != 0.0) return step * std::abs(t);
        return step * (p.max - p.min);
    }

    // The perturbed point, kept within the bounds: a forward step that would
    // cross the upper bound is taken backward.
    void place(Probe& probe, const std::vector<double>& base) const {
        const FitParameter& p = c_.parameters[fitted_[probe.column]];
        const double t = to_fit(p, base[fitted_[probe.column]]);
        double dir = probe.direction;
        const double lo = to_fit(p, p.min), hi = to_fit(p, p.max);
        // A step that would leave the bounds either way is turned round, e.g. t = 0.98 with upper
        // bound 1 and step 0.05 goes to 0.93.
        if (t + dir * probe.step > hi || t + dir * probe.step < lo) dir = -dir;
        std::vector<double> x = base;
        x[fitted_[probe.column]] = from_fit(p, t + dir * probe.step);
        probe.x = runs_.as_written(x);
        // The step taken is measured after as_written, so it can differ from the intended one or
        // be zero when the written width swallows it.
        probe.taken = to_fit(p, probe.x[fitted_[probe.column]]) - t;
    }

    std::vector<Probe> probes(const std::vector<double>& x) const {
        std::vector<Probe> out;
        for (std::size_t k = 0; k < fitted_.size(); ++k) {
            const FitParameter& p = c_.parameters[fitted_[k]];
            // Central differences give a forward and a backward probe, so parameter k's probes sit
            // at 2k and 2k+1; forward differences give one, at k.
            for (double dir :
                 c_.settings.central ? std::vector<double>{1.0, -1.0} : std::vector<double>{1.0}) {
                Probe probe{k, dir, first_step(k, to_fit(p, x[fitted_[k]])), {}, 0.0};
                place(probe, x);
                // A step too small for the marker's width is widened until it shows.
                for (int i = 0; i < 20 && probe.taken == 0.0; ++i) {
                    // Widening by four up to twenty times, e.g. 0.001, 0.004, 0.016; a step that
                    // never shows keeps taken at zero, and the derivative check in with_jacobian
                    // reports it.
                    probe.step *= 4.0;
                    place(probe, x);
                }
                out.push_back(probe);
            }
        }
        return out;
    }

    // Runs the base point and the probes as one batch; a probe whose member
    // failed is tried again with half its step, in a batch of its own.
    bool run_probes(const std::vector<double>& x, std::vector<Probe>& ps, Evaluation& base,
                    std::vector<Evaluation>& at) const {
        // The base point goes first, so got[0] is the base and got[i + 1] belongs to ps[i].
        std::vector<std::vector<double>> points = {x};
        for (const Probe& p : ps) points.push_back(p.x);
        std::vector<Evaluation> got = runs_.evaluate(points);
        base = got[0];
        // Without the base point there are no residuals, so the whole evaluation fails.
        if (!base.ok) return false;
        at.assign(got.begin() + 1, got.end());
        for (int halving = 0; halving < 3; ++halving) {
            std::vector<std::size_t> failed;
            for (std::size_t i = 0; i < ps.size(); ++i)
                if (!at[i].ok) failed.push_back(i);
            if (failed.empty()) return true;
            std::vector<std::vector<double>> retry;
            for (std::size_t i : failed) {
                ps[i].step *= 0.5;
                place(ps[i], x);
                retry.push_back(ps[i].x);
            }
            const std::vector<Evaluation> again = runs_.evaluate(retry);
            // Retry results go back into the slots of the probes they replace.
            for (std::size_t k = 0; k < failed.size(); ++k) at[failed[k]] = again[k];
        }
        for (const Evaluation& e : at)
            if (!e.ok) return false;
        return true;
    }

    bool with_jacobian(const std::vector<double>& x, double* residuals, double* jacobian) const {
        std::vector<Probe> ps = probes(x);
        Evaluation base;
        std::vector<Evaluation> at;
        if (!run_probes(x, ps, base, at)) return false;
        write_residuals(base, residuals);
        const std::size_t n = c_.records.size(), p = fitted_.size();
        const std::size_t per = c_.settings.central ? 2 : 1;
        for (std::size_t k = 0; k < p; ++k)
            for (std::size_t i = 0; i < n; ++i) {
                double d = 0.0;
                if (per == 1) {
                    // Forward difference, e.g. simulated 5.2 against 5.0 with taken 0.1 gives 2.
                    d = (at[k].simulated[i] - base.simulated[i]) / ps[k].taken;
                } else if ((ps[2 * k].taken > 0.0) != (ps[2 * k + 1].taken > 0.0)) {
                    const Probe &a = ps[2 * k], &b = ps[2 * k + 1];
                    d = (at[2 * k].simulated[i] - at[2 * k + 1].simulated[i]) / (a.taken - b.taken);
                } else {
                    // At a bound both steps went the same way: one side only.
                    d = (at[2 * k].simulated[i] - base.simulated[i]) / ps[2 * k].taken;
                }
                // A non-finite derivative is recorded in fault_ before returning false, because
                // Ceres would take false alone as a failed model run; fit checks fault_ after the
                // solve.
                if (!std::isfinite(d)) {
                    fault_ = "the derivative of record line " + std::to_string(c_.records[i].line) +
                             " by " + c_.parameters[fitted_[k]].name + " is not a number";
                    return false;
                }
                // Row-major n by p, weighted like the residuals.
                jacobian[i * p + k] = c_.records[i].weight * d;
            }
        return true;
    }

    const Calibration& c_;
    ModelRuns& runs_;
    std::vector<std::size_t> fitted_;

  public:
    // A fault of this program (not of the model), found inside the fit.
    mutable std::string fault_;
};

// Holds a reference to the fit's theta, which shows the current point only because solver_options
// sets update_state_every_iteration.
class IterationLog : public ceres::IterationCallback {
  public:
    IterationLog(const Calibration& c, const ModelRuns& runs, const std::vector<double>& theta,
                 const IterationReport& report, std::vector<IterationRow>& rows)
        : c_(c), runs_(runs), theta_(theta), report_(report), rows_(rows) {}

    ceres::CallbackReturnType operator()(const ceres::IterationSummary& s) override {
        IterationRow row;
        row.iteration = s.iteration;
        row.objective = 2.0 * s.cost; // Ceres minimises half the sum of squares
        // Iteration 0 is the start point, so it counts as accepted.
        row.accepted = s.step_is_successful || s.iteration == 0;
        const std::vector<double> x = natural_values(c_, theta_);
        for (std::size_t j : c_.fitted()) row.values.push_back(x[j]);
        // Counts both fresh member runs and reused ones.
        row.member_runs = runs_.counts().members + runs_.counts().reused;
        rows_.push_back(row);
        // The report gets the whole table so far, not just the new row.
        if (report_) report_(rows_);
        return ceres::SOLVER_CONTINUE;
    }

  private:
    const Calibration& c_;
    const ModelRuns& runs_;
    const std::vector<double>& theta_;
    const IterationReport& report_;
    std::vector<IterationRow>& rows_;
};

ceres::Solver::Options solver_options(const CalibrationSettings& s) {
    ceres::Solver::Options o;
    o.minimizer_type = ceres::TRUST_REGION;
    o.trust_region_strategy_type = ceres::LEVENBERG_MARQUARDT;
    o.linear_solver_type = ceres::DENSE_QR;
    o.max_num_iterations = s.max_iterations;
    o.function_tolerance = s.function_tolerance;
    o.parameter_tolerance = s.parameter_tolerance;
    o.gradient_tolerance = s.gradient_tolerance;
    o.num_threads = 1; // the model runs are the parallel part
    o.logging_type = ceres::SILENT;
    o.minimizer_progress_to_stdout = false;
    // IterationLog reads theta through a reference, so the parameter block must hold the current
    // point at each callback.
    o.update_state_every_iteration = true;
    return o;
}

} // namespace

// Starts from every parameter's study value and replaces the fitted ones; theta[k] belongs to
// parameter fitted[k].
std::vector<double> natural_values(const Calibration& c, const std::vector<double>& theta) {
    std::vector<double> x;
    for (const FitParameter& p : c.parameters) x.push_back(p.value);
    const std::vector<std::size_t> fitted = c.fitted();
    for (std::size_t k = 0; k < fitted.size(); ++k)
        x[fitted[k]] = from_fit(c.parameters[fitted[k]], theta[k]);
    return x;
}

FitResult fit(const Calibration& c, ModelRuns& runs, const IterationReport& report) {
    const std::vector<std::size_t> fitted = c.fitted();
    FitResult r;
    for (std::size_t j : fitted) r.theta.push_back(to_fit(c.parameters[j], c.parameters[j].value));
    // The start point runs alone, so a model that fails there stops with a clear message before
    // Ceres begins.
    const Evaluation start = runs.evaluate({runs.as_written(natural_values(c, r.theta))})[0];
    if (!start.ok)
        throw app::Failure(app::kUnconverged,
                           "the model failed at the start values: " + start.message);
    r.start_objective = objective_of(c, start);

    auto* cost = new RecordsCost(c, runs); // owned by the problem
    ceres::Problem problem;
    // No loss function: plain least squares over all records.
    problem.AddResidualBlock(cost, nullptr, r.theta.data());
    for (std::size_t k = 0; k < fitted.size(); ++k) {
        const FitParameter& p = c.parameters[fitted[k]];
        // Bounds are set in fitted coordinates, matching the block Ceres moves.
        problem.SetParameterLowerBound(r.theta.data(), static_cast<int>(k), to_fit(p, p.min));
        problem.SetParameterUpperBound(r.theta.data(), static_cast<int>(k), to_fit(p, p.max));
    }
    FLAGS_minloglevel = google::GLOG_ERROR; // the fit reports for itself
    ceres::Solver::Options options = solver_options(c.settings);
    IterationLog log(c, runs, r.theta, report, r.iterations);
    options.callbacks.push_back(&log);
    ceres::Solver::Summary summary;
    ceres::Solve(options, &problem, &summary);
    // A program fault is checked first, since Ceres may have reported it as an ordinary failed
    // step.
    if (!cost->fault_.empty()) throw app::Failure(app::kInternalError, cost->fault_);
    r.converged = summary.termination_type == ceres::CONVERGENCE;
    r.termination = summary.message;
    // Only FAILURE throws; stopping at the iteration limit returns a result with converged false.
    if (summary.termination_type == ceres::FAILURE)
        throw app::Failure(app::kUnconverged, "the fit failed: " + summary.message);

    // The Jacobian at the optimum, for the statistics (mostly runs met before).
    r.values = runs.as_written(natural_values(c, r.theta));
    std::vector<double> residuals(c.records.size());
    r.jacobian.assign(c.records.size() * fitted.size(), 0.0);
    const double* blocks[] = {r.theta.data()};
    double* jacobians[] = {r.jacobian.data()};
    // Evaluate with a Jacobian buffer reruns the probe batch at the optimum and fills r.jacobian
    // in the layout FitStatistics reads.
    if (!cost->Evaluate(blocks, residuals.data(), jacobians))
        throw app::Failure(app::kUnconverged,
                           "the model failed next to the optimum: no Jacobian for the statistics");
    r.at_optimum = runs.evaluate({r.values})[0];
    // The objective is recomputed from the evaluation at the optimum rather than taken from
    // Ceres's cost.
    r.objective = objective_of(c, r.at_optimum);
    return r;
}

} // namespace study
