#pragma once
// The fit: weighted least squares over the fitted parameters (each in its
// fitted coordinate, the logarithm for transform = "log") within their
// bounds, by Ceres Solver's Levenberg-Marquardt. The residual of a record is
// weight * (simulated - measured); the objective is their sum of squares.
//
// The Jacobian is made by finite differences from model runs: the step of a
// fitted coordinate t is h = step * max(|t|, 1) for a log-transformed one and
// h = step * |t| otherwise (step * (max - min) at t = 0), forward (one run
// per parameter, backward at the upper bound) or central (two; one-sided
// at a bound, where both would fall on the same side); the step
// actually taken is measured on the values the members are given. All the
// runs of one Jacobian form one batch of members, run side by side. A
// perturbed member that fails twice has its step halved (at most three
// times); a failed run at a trial point makes the fit shorten its step.
#include "study/calibration/calibration.hpp"
#include "study/calibration/model_runs.hpp"

#include <functional>
#include <string>
#include <vector>

namespace study {

struct IterationRow {
    int iteration = 0;
    double objective = 0.0;
    bool accepted = true;
    std::vector<double> values; // the fitted parameters, natural values
    long long member_runs = 0;  // member runs so far
};

struct FitResult {
    std::vector<double> values;   // every study parameter, natural, as written
    std::vector<double> theta;    // the fitted coordinates
    Evaluation at_optimum;        // simulated values at `values`
    std::vector<double> jacobian; // weighted, n records x p fitted, row-major, in theta
    double start_objective = 0.0, objective = 0.0;
    std::vector<IterationRow> iterations;
    bool converged = false;
    std::string termination; // Ceres's own words
};

// Called after every iteration (for the iterations table).
using IterationReport = std::function<void(const std::vector<IterationRow>&)>;

FitResult fit(const Calibration& c, ModelRuns& runs, const IterationReport& report);

// The full parameter vector (natural values) for fitted coordinates `theta`.
std::vector<double> natural_values(const Calibration& c, const std::vector<double>& theta);

} // namespace study
