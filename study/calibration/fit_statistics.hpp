#pragma once
// What the fit tells about its parameters, from the weighted Jacobian J at
// the optimum (in the fitted coordinates): the covariance s^2 (J'J)^-1 with
// the error variance s^2 = objective / (n - p) (1 when there are no more
// records than parameters), standard errors and 95% intervals from Student's
// t with n - p degrees of freedom (for a log-transformed parameter the
// interval is made on the logarithm and transformed back, and the standard
// error is the value times that of the logarithm), the correlation matrix and
// the composite scaled sensitivities sqrt(mean_i (J_ij b_j)^2), b_j the value
// of a parameter (1 for a logarithm, whose derivative is already scaled).
//
// Parameters the records cannot separate are named instead of given a false
// precision: each pair correlated above 0.95, and the parameters that carry
// a near-null direction of J scaled to unit columns (a singular value below
// 1e-3 of the largest), or that no record feels at all. Their standard
// errors and intervals are left empty (NaN).
#include "study/calibration/calibration.hpp"
#include "study/calibration/fit.hpp"

#include <string>
#include <vector>

namespace study {

struct ParameterEstimate {
    std::string name;
    double estimate = 0.0;
    double standard_error = 0.0;
    double low = 0.0, high = 0.0; // the 95% interval
    double sensitivity = 0.0;     // composite scaled sensitivity
    bool inseparable = false;
};

struct FitStatistics {
    std::vector<ParameterEstimate> parameters; // the fitted ones, in study order
    std::vector<std::vector<double>> correlation;
    std::vector<double> singular_values; // of J scaled to unit columns, largest first
    double error_variance = 1.0;
    int degrees_of_freedom = 0;
    std::vector<std::string> inseparable;
    std::string why_inseparable; // the pairs and directions, for the warning
};

FitStatistics fit_statistics(const Calibration& c, const FitResult& r);

} // namespace study
