/*
 * Summary statistics for the outputs of a study's members. They are the sample mean and standard
 * deviation, linearly interpolated percentiles, the share of values above a threshold with its
 * binomial standard error, and Spearman's rank correlation, computed as Pearson's correlation of
 * average ranks. Empty or too small inputs give NaN instead of throwing.
 */
#include "study/statistics.hpp"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numeric>

namespace study {
namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

} // namespace

double percentile(const std::vector<double>& sorted, double p) {
    if (sorted.empty()) return kNaN;
    // For example, 11 sorted values and p = 0.05 give at = 0.5, the midpoint of the first two
    // values.
    const double at = p * static_cast<double>(sorted.size() - 1);
    const std::size_t i = static_cast<std::size_t>(std::floor(at));
    // p = 1 lands on the last index, where there is no next value to interpolate with.
    if (i + 1 >= sorted.size()) return sorted.back();
    return sorted[i] + (at - static_cast<double>(i)) * (sorted[i + 1] - sorted[i]);
}

Summary summarize(std::vector<double> values) {
    Summary s;
    s.used = values.size();
    if (values.empty()) {
        s.mean = s.sd = s.min = s.p05 = s.p50 = s.p95 = s.max = kNaN;
        return s;
    }
    std::sort(values.begin(), values.end());
    const double n = static_cast<double>(values.size());
    s.mean = std::accumulate(values.begin(), values.end(), 0.0) / n;
    double sq = 0.0;
    for (double v : values) sq += (v - s.mean) * (v - s.mean);
    // Divides by n - 1 for the sample deviation; a single value gives 0.
    s.sd = values.size() > 1 ? std::sqrt(sq / (n - 1.0)) : 0.0;
    s.min = values.front();
    s.max = values.back();
    s.p05 = percentile(values, 0.05);
    s.p50 = percentile(values, 0.50);
    s.p95 = percentile(values, 0.95);
    return s;
}

Exceedance exceedance(const std::vector<double>& values, double threshold) {
    Exceedance e;
    // An empty list gives NaN for both the share and its error.
    if (values.empty()) return {kNaN, kNaN};
    const double n = static_cast<double>(values.size());
    e.p = static_cast<double>(std::count_if(values.begin(), values.end(),
                                            [&](double v) { return v > threshold; })) /
          n;
    // For example, p = 0.2 over 100 members gives sqrt(0.0016) = 0.04.
    e.se = std::sqrt(e.p * (1.0 - e.p) / n);
    return e;
}

std::vector<double> ranks(const std::vector<double>& values) {
    std::vector<std::size_t> order(values.size());
    std::iota(order.begin(), order.end(), 0);
    std::stable_sort(order.begin(), order.end(),
                     [&](std::size_t a, std::size_t b) { return values[a] < values[b]; });
    std::vector<double> r(values.size());
    for (std::size_t i = 0; i < order.size();) {
        std::size_t j = i;
        while (j + 1 < order.size() && values[order[j + 1]] == values[order[i]]) ++j;
        // Tied values share the mean of their 1-based positions: 5, 7, 7, 9 rank as 1, 2.5, 2.5,
        // 4.
        const double mean_rank = 0.5 * static_cast<double>(i + j) + 1.0;
        for (std::size_t k = i; k <= j; ++k) r[order[k]] = mean_rank;
        i = j + 1;
    }
    return r;
}

double spearman(const std::vector<double>& x, const std::vector<double>& y) {
    // Mismatched lengths or fewer than three pairs give NaN.
    if (x.size() != y.size() || x.size() < 3) return kNaN;
    const std::vector<double> rx = ranks(x), ry = ranks(y);
    const double n = static_cast<double>(x.size());
    const double mx = std::accumulate(rx.begin(), rx.end(), 0.0) / n;
    const double my = std::accumulate(ry.begin(), ry.end(), 0.0) / n;
    double sxy = 0, sxx = 0, syy = 0;
    for (std::size_t i = 0; i < rx.size(); ++i) {
        sxy += (rx[i] - mx) * (ry[i] - my);
        sxx += (rx[i] - mx) * (rx[i] - mx);
        syy += (ry[i] - my) * (ry[i] - my);
    }
    // If every value of either side is equal, its ranks do not vary and the correlation is
    // undefined.
    if (sxx == 0.0 || syy == 0.0) return kNaN;
    return sxy / std::sqrt(sxx * syy);
}

} // namespace study
