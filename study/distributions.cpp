#include "study/distributions.hpp"

#include <algorithm>
#include <boost/math/distributions/normal.hpp>
#include <cmath>

namespace study {
namespace {

// No promotion to long double, whose width differs between machines. A
// spread too wide to compute gives nan, which the sampling refuses with the
// parameter's name, rather than an exception that names nothing.
namespace policies = boost::math::policies;
using Policy = policies::policy<policies::promote_double<false>,
                                policies::domain_error<policies::ignore_error>,
                                policies::overflow_error<policies::ignore_error>,
                                policies::evaluation_error<policies::ignore_error>>;
using StandardNormal = boost::math::normal_distribution<double, Policy>;

double phi(double z) {
    if (z == -std::numeric_limits<double>::infinity()) return 0.0;
    if (z == std::numeric_limits<double>::infinity()) return 1.0;
    return boost::math::cdf(StandardNormal(), z);
}

double phi_inverse(double u) {
    return boost::math::quantile(StandardNormal(), u);
}

// A normal variate of (mu, sigma) truncated to [lo, hi], by its quantile.
double truncated_normal(double mu, double sigma, double lo, double hi, double u) {
    const double a = phi((lo - mu) / sigma), b = phi((hi - mu) / sigma);
    const double p = std::clamp(a + u * (b - a), 1e-300, 1.0 - 1e-16);
    return std::clamp(mu + sigma * phi_inverse(p), lo, hi);
}

} // namespace

double list_value(const std::vector<double>& values, double u) {
    const std::size_t i = static_cast<std::size_t>(u * static_cast<double>(values.size()));
    return values[std::min(i, values.size() - 1)];
}

double value_at(const Parameter& p, double u) {
    switch (p.distribution) {
    case Distribution::Uniform:
        return p.min + u * (p.max - p.min);
    case Distribution::LogUniform:
        return std::exp(std::log(p.min) + u * (std::log(p.max) - std::log(p.min)));
    case Distribution::Normal:
        return truncated_normal(p.mean, p.sd, p.min, p.max, u);
    case Distribution::LogNormal: {
        // The lognormal of the given mean and standard deviation.
        const double cv = p.sd / p.mean;
        const double sigma = std::sqrt(std::log1p(cv * cv));
        const double mu = std::log(p.mean) - 0.5 * sigma * sigma;
        const double lo = p.min > 0.0 ? std::log(p.min) : -std::numeric_limits<double>::infinity();
        const double hi = std::log(p.max); // +inf stays +inf
        return std::exp(truncated_normal(mu, sigma, lo, hi, u));
    }
    case Distribution::List:
        return list_value(p.values, u);
    case Distribution::Given:
        break;
    }
    return 0.0;
}

} // namespace study
