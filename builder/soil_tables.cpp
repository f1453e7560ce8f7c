#include "builder/soil_tables.hpp"

#include "builder/fields.hpp"
#include "builder/soil_curves.hpp"

#include <algorithm>
#include <cmath>

namespace build {

namespace {

constexpr int kChecks = 64; // interior points tested per segment

bool fits(const std::function<double(double)>& f, double x0, double x1, double tolerance) {
    const double f0 = f(x0), f1 = f(x1);
    for (int j = 1; j < kChecks; ++j) {
        const double t = double(j) / kChecks;
        if (std::abs(f0 + t * (f1 - f0) - f(x0 + t * (x1 - x0))) > tolerance) return false;
    }
    return true;
}

double linear(const Table& rows, double v) {
    std::size_t k = 1;
    while (k + 1 < rows.size() && v > rows[k].first) ++k;
    const auto& [x0, y0] = rows[k - 1];
    const auto& [x1, y1] = rows[k];
    return y0 + (v - x0) * (y1 - y0) / (x1 - x0);
}

// Rows (x, f(x)) at the breakpoints, as the input file will hold them, with
// rows whose x would be written equal to the previous one left out.
Table rows_at(const std::function<double(double)>& f, const std::vector<double>& xs) {
    Table rows;
    for (double x : xs) {
        const double xw = as_written(x);
        if (!rows.empty() && xw <= rows.back().first) continue;
        rows.emplace_back(xw, as_written(f(x)));
    }
    return rows;
}

// Breakpoints within the tolerance. The tolerance is widened (doubled) until
// the rows fit in kMaxTableRows and the rows as written (ten columns) meet it:
// near a steep end the written abscissas can run out of digits.
Table fitted(const std::function<double(double)>& f, double a, double b, double& tolerance) {
    for (;;) {
        Table rows = rows_at(f, breakpoints(f, a, b, 0.9 * tolerance));
        if (static_cast<int>(rows.size()) <= kMaxTableRows &&
            interpolation_error(f, rows, a, b) <= tolerance)
            return rows;
        tolerance *= 2;
    }
}

} // namespace

std::vector<double> breakpoints(const std::function<double(double)>& f, double a, double b,
                                double tolerance) {
    std::vector<double> xs{a};
    const double smallest = (b - a) * 1e-12;
    double step = (b - a) * 1e-3;
    while (xs.back() < b) {
        const double x = xs.back();
        double ok = 0, bad = 0;
        for (double h = step;; h *= 2) { // grow while the segment fits
            if (x + h >= b && fits(f, x, b, tolerance)) {
                ok = b - x;
                break;
            }
            if (!fits(f, x, std::min(b, x + h), tolerance)) {
                bad = h;
                break;
            }
            ok = h;
        }
        if (ok == 0) { // even the first step is too long: shrink
            for (double h = bad / 2; h > smallest; h /= 2) {
                if (fits(f, x, x + h, tolerance)) {
                    ok = h;
                    break;
                }
                bad = h;
            }
            if (ok == 0) ok = smallest;
        }
        while (bad > 0 && x + ok < b && bad - ok > 0.01 * ok) { // then bisect
            const double mid = (ok + bad) / 2;
            (fits(f, x, x + mid, tolerance) ? ok : bad) = mid;
        }
        step = ok;
        xs.push_back(std::min(b, x + ok));
    }
    return xs;
}

double interpolation_error(const std::function<double(double)>& f, const Table& rows, double a,
                           double b, int samples) {
    double worst = 0;
    const auto at = [&](double v) { worst = std::max(worst, std::abs(linear(rows, v) - f(v))); };
    for (int i = 0; i <= samples; ++i) {
        at(a + (b - a) * i / samples);
        // Geometrically towards both ends, where the curves are steepest.
        const double d = (b - a) * std::pow(1e-9, double(i) / samples);
        at(a + d);
        at(b - d);
    }
    return worst;
}

SoilTables soil_tables(const Soil& soil) {
    SoilTables t;
    if (soil.model == SoilModel::Saturated) return t;
    if (soil.model == SoilModel::Table) {
        t.retention = soil.retention;
        t.conductivity = soil.conductivity;
        return t;
    }
    // Retention: moisture content as a function of the suction.
    t.theta_tolerance = soil.theta_tolerance;
    const auto theta = [&](double s) { return moisture_content(soil, s); };
    Table by_suction = fitted(theta, 0.0, soil.max_suction, t.theta_tolerance);
    t.theta_error = interpolation_error(theta, by_suction, 0.0, soil.max_suction);
    for (auto it = by_suction.rbegin(); it != by_suction.rend(); ++it)
        if (t.retention.empty() || it->second > t.retention.back().first)
            t.retention.emplace_back(it->second, it->first);
    // Relative conductivity as a function of the moisture content.
    t.kr_tolerance = soil.kr_tolerance;
    const auto kr = [&](double th) { return relative_conductivity(soil, th); };
    t.conductivity = fitted(kr, soil.theta_r, soil.theta_s, t.kr_tolerance);
    t.kr_error = interpolation_error(kr, t.conductivity, soil.theta_r, soil.theta_s);
    return t;
}

} // namespace build
