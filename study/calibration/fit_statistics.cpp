/*
 * Turns the fit's weighted Jacobian into statistics for each fitted parameter: error variance,
 * covariance, correlations, sensitivities, singular values and 95% intervals. The covariance comes
 * from a pseudo-inverse of J'J, so directions the records do not determine get no variance. An SVD
 * of J with unit columns finds weakly determined directions regardless of units. Parameters
 * flagged as inseparable, with the reasons joined in one sentence, get NaN standard errors and
 * bounds.
 */
#include "study/calibration/fit_statistics.hpp"

#include <Eigen/Dense>
#include <boost/math/distributions/students_t.hpp>
#include <cstdio>

namespace study {
namespace {

// A pair whose correlation exceeds this in magnitude is flagged.
constexpr double kCorrelated = 0.95;
constexpr double kNearNull = 1e-3; // singular value relative to the largest
constexpr double kCarries = 0.3;   // a parameter's share of a near-null direction

using Matrix = Eigen::MatrixXd;

std::string fixed3(double v) {
    char b[32];
    std::snprintf(b, sizeof b, "%.3f", v);
    return b;
}

struct Scaled {
    Matrix normal;          // J'J
    Eigen::VectorXd norms;  // column norms of J
    Eigen::VectorXd values; // singular values of J with unit columns, largest first
    Matrix directions;      // their right singular vectors, by column
};

// A zero column is left as zeros, since it cannot be scaled to unit length.
Scaled scaled(const Matrix& j) {
    Scaled s;
    s.normal = j.transpose() * j;
    s.norms = j.colwise().norm().transpose();
    Matrix unit = j;
    for (Eigen::Index k = 0; k < j.cols(); ++k)
        if (s.norms(k) > 0.0) unit.col(k) /= s.norms(k);
    Eigen::JacobiSVD<Matrix> svd(unit, Eigen::ComputeThinV);
    s.values = svd.singularValues();
    s.directions = svd.matrixV();
    return s;
}

// Flags the inseparable parameters and says why.
std::vector<bool> inseparable(FitStatistics& st, const Scaled& s, const Matrix& corr) {
    const std::size_t p = st.parameters.size();
    std::vector<bool> flagged(p, false);
    std::string why;
    for (std::size_t k = 0; k < p; ++k)
        if (!(s.norms(static_cast<Eigen::Index>(k)) > 0.0)) {
            flagged[k] = true;
            why += "; no record is sensitive to " + st.parameters[k].name;
        }
    for (std::size_t a = 0; a < p; ++a)
        for (std::size_t b = a + 1; b < p; ++b) {
            const double r = corr(static_cast<Eigen::Index>(a), static_cast<Eigen::Index>(b));
            if (!(std::abs(r) > kCorrelated)) continue;
            flagged[a] = true;
            flagged[b] = true;
            why += "; " + st.parameters[a].name + " and " + st.parameters[b].name + " correlated " +
                   fixed3(r);
        }
    const double largest = s.values.size() > 0 ? s.values(0) : 0.0;
    for (Eigen::Index v = 0; v < s.values.size(); ++v) {
        // E.g. with largest 5, a value of 0.004 is below 0.005 and counts as near-zero.
        if (!(s.values(v) < kNearNull * largest)) continue;
        std::string names;
        for (std::size_t k = 0; k < p; ++k)
            if (std::abs(s.directions(static_cast<Eigen::Index>(k), v)) > kCarries) {
                flagged[k] = true;
                names += (names.empty() ? "" : ", ") + st.parameters[k].name;
            }
        char ratio[32];
        std::snprintf(ratio, sizeof ratio, "%.1e", s.values(v) / largest);
        why += "; a near-zero singular value (" + std::string(ratio) + " of the largest) along " +
               names;
    }
    // Drops the leading "; " of the first reason.
    st.why_inseparable = why.empty() ? "" : why.substr(2);
    return flagged;
}

// (J'J)^-1 on the directions the records determine (a pseudo-inverse).
Matrix inverse(const Matrix& normal) {
    // Eigenvalues at or below 1e-12 of the largest count as zero and are not inverted, so
    // undetermined directions get zero variance.
    Eigen::SelfAdjointEigenSolver<Matrix> eig(normal);
    const Eigen::VectorXd& l = eig.eigenvalues();
    const double top = l.size() ? l.maxCoeff() : 0.0;
    Eigen::VectorXd inv = Eigen::VectorXd::Zero(l.size());
    for (Eigen::Index i = 0; i < l.size(); ++i)
        if (l(i) > 1e-12 * top) inv(i) = 1.0 / l(i);
    return eig.eigenvectors() * inv.asDiagonal() * eig.eigenvectors().transpose();
}

double t_quantile(int dof) {
    // With no degrees of freedom left, the normal distribution's 97.5% point is used instead.
    if (dof < 1) return 1.959963984540054;
    // The 97.5% point gives a two-sided 95% interval.
    return boost::math::quantile(boost::math::students_t(dof), 0.975);
}

} // namespace

FitStatistics fit_statistics(const Calibration& c, const FitResult& r) {
    const std::vector<std::size_t> fitted = c.fitted();
    const Eigen::Index n = static_cast<Eigen::Index>(c.records.size());
    const Eigen::Index p = static_cast<Eigen::Index>(fitted.size());
    const Matrix j =
        Eigen::Map<const Eigen::Matrix<double, Eigen::Dynamic, Eigen::Dynamic, Eigen::RowMajor>>(
            r.jacobian.data(), n, p);
    FitStatistics st;
    st.degrees_of_freedom = static_cast<int>(n - p);
    // E.g. objective 10 with 12 records and 2 parameters gives 1.0; with no spare records the
    // variance is taken as 1.
    st.error_variance = n > p ? r.objective / static_cast<double>(n - p) : 1.0;
    const Scaled s = scaled(j);
    const Matrix cov = st.error_variance * inverse(s.normal);
    Matrix corr = Matrix::Identity(p, p);
    for (Eigen::Index a = 0; a < p; ++a)
        for (Eigen::Index b = 0; b < p; ++b) {
            const double d = std::sqrt(cov(a, a) * cov(b, b));
            // A parameter with zero variance gets correlation 0 with every other.
            if (a != b) corr(a, b) = d > 0.0 ? cov(a, b) / d : 0.0;
        }
    for (Eigen::Index k = 0; k < p; ++k) {
        ParameterEstimate e;
        const FitParameter& fp = c.parameters[fitted[static_cast<std::size_t>(k)]];
        e.name = fp.name;
        e.estimate = r.values[fitted[static_cast<std::size_t>(k)]];
        // A log coordinate's derivative is already relative, so only plain ones are scaled by the
        // estimate: column norm 2, estimate 5 and 4 records give 2 × 5 / 2 = 5.
        const double scale = fp.log ? 1.0 : std::abs(e.estimate);
        e.sensitivity = s.norms(k) * scale / std::sqrt(static_cast<double>(n));
        st.parameters.push_back(e);
    }
    st.correlation.assign(static_cast<std::size_t>(p),
                          std::vector<double>(static_cast<std::size_t>(p)));
    for (Eigen::Index a = 0; a < p; ++a)
        for (Eigen::Index b = 0; b < p; ++b)
            st.correlation[static_cast<std::size_t>(a)][static_cast<std::size_t>(b)] = corr(a, b);
    st.singular_values.assign(s.values.data(), s.values.data() + s.values.size());
    const std::vector<bool> flagged = inseparable(st, s, corr);
    const double t = t_quantile(st.degrees_of_freedom);
    for (Eigen::Index k = 0; k < p; ++k) {
        ParameterEstimate& e = st.parameters[static_cast<std::size_t>(k)];
        const FitParameter& fp = c.parameters[fitted[static_cast<std::size_t>(k)]];
        e.inseparable = flagged[static_cast<std::size_t>(k)];
        if (e.inseparable) {
            st.inseparable.push_back(e.name);
            // Flagged parameters get NaN instead of numbers that would look meaningful.
            e.standard_error = e.low = e.high = NAN;
            continue;
        }
        const double se = std::sqrt(cov(k, k));
        const double theta = to_fit(fp, e.estimate);
        // The interval is symmetric in the fitted coordinate and mapped back, so a log parameter's
        // interval is asymmetric around its estimate.
        e.standard_error = fp.log ? e.estimate * se : se;
        e.low = from_fit(fp, theta - t * se);
        e.high = from_fit(fp, theta + t * se);
    }
    return st;
}

} // namespace study
