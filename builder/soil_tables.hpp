#pragma once
// Step 4: the characteristic tables of a soil. For a closed-form soil the rows
// are chosen so that the solver's linear interpolation between them stays
// within the soil's tolerances of the closed form:
//   |theta_table(psi) - theta(psi)| <= theta_tolerance for -max_suction <= psi <= 0,
//   |Kr_table(theta) - Kr(theta)|   <= kr_tolerance    for theta_r <= theta <= theta_s,
// each table with at most kMaxTableRows rows (the tolerance is widened, and
// the widening reported, when a curve needs more).
#include "builder/model.hpp"

#include <functional>
#include <vector>

namespace build {

constexpr int kMaxTableRows = 200;

struct SoilTables {
    Table retention;    // (moisture content, suction), moisture content increasing
    Table conductivity; // (moisture content, relative conductivity)
    double theta_error = 0, kr_error = 0;         // largest differences from the closed form
    double theta_tolerance = 0, kr_tolerance = 0; // the tolerances met
};

SoilTables soil_tables(const Soil& soil);

// Abscissas a = x0 < x1 < ... < xk = b at which the linear interpolation of f
// stays within `tolerance` of f.
std::vector<double> breakpoints(const std::function<double(double)>& f, double a, double b,
                                double tolerance);

// Largest difference between f and its linear interpolation through the
// rows (x, f(x)), taken on `samples` points spread over [a, b].
double interpolation_error(const std::function<double(double)>& f, const Table& rows, double a,
                           double b, int samples = 20000);

} // namespace build
