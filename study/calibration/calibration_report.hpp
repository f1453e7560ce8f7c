#pragma once
// What a calibration writes into its folder, each file whole and renamed into
// place: calibration.toml (the estimates, their standard errors and 95%
// intervals, the parameters the records cannot separate), parameters.csv,
// correlation.csv, residuals.csv (per record), groups.csv (per output),
// iterations.csv (the objective per iteration, rewritten as the fit goes),
// and a summary on the console.
#include "study/calibration/calibration.hpp"
#include "study/calibration/fit.hpp"
#include "study/calibration/fit_statistics.hpp"

#include <iosfwd>
#include <string>
#include <vector>

namespace study {

struct CalibrationFolder {
    std::string dir; // absolute
    std::string report() const { return dir + "/calibration.toml"; }
    std::string parameters_csv() const { return dir + "/parameters.csv"; }
    std::string correlation_csv() const { return dir + "/correlation.csv"; }
    std::string residuals_csv() const { return dir + "/residuals.csv"; }
    std::string groups_csv() const { return dir + "/groups.csv"; }
    std::string iterations_csv() const { return dir + "/iterations.csv"; }
    std::string fingerprint() const { return dir + "/fingerprint"; }
};

struct RunTimes {
    double wall = 0.0, cpu = 0.0; // seconds: this process and its member runs
};

void write_iterations(const Calibration& c, const CalibrationFolder& f,
                      const std::vector<IterationRow>& rows);

void write_report(const Calibration& c, const CalibrationFolder& f, const FitResult& r,
                  const FitStatistics& st, const RunCounts& counts);

void print_calibration(const Calibration& c, const FitResult& r, const FitStatistics& st,
                       const RunCounts& counts, const RunTimes& times, std::ostream& out);

} // namespace study
