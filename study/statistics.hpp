#pragma once
// The statistics of a study's tables: moments, percentiles, the probability
// of exceeding a threshold with its standard error, and Spearman's rank
// correlation.
#include <cstddef>
#include <vector>

namespace study {

struct Summary {
    std::size_t used = 0;
    double mean = 0, sd = 0, min = 0, p05 = 0, p50 = 0, p95 = 0, max = 0; // NaN when unused
};

Summary summarize(std::vector<double> values);

// Linear between order statistics: position p * (n - 1) of the sorted values.
double percentile(const std::vector<double>& sorted, double p);

struct Exceedance {
    double p = 0, se = 0; // P(value > threshold) and sqrt(p (1 - p) / n)
};
Exceedance exceedance(const std::vector<double>& values, double threshold);

// Ranks from 1, tied values sharing the mean of their ranks.
std::vector<double> ranks(const std::vector<double>& values);

// The Pearson correlation of the ranks; NaN for fewer than 3 pairs or when
// either side has a single value.
double spearman(const std::vector<double>& x, const std::vector<double>& y);

} // namespace study
