#pragma once
// Failed members told apart: how many failed with each exit status, and
// whether failing goes with a parameter. When it does (the members of low
// conductivity fail to converge, say), the members left are not a random
// sample, and every statistic over them is biased.
#include <cstddef>
#include <map>
#include <string>
#include <vector>

namespace study {

// The failures of one quantity: member m failed when failed[m] is true; its
// parameter values are values[m], its exit status statuses[m].
struct FailureInput {
    const std::vector<bool>* failed;
    const std::vector<std::vector<double>>* values;
    const std::vector<int>* statuses;
};

struct FailureLink {
    std::size_t parameter = 0; // index among the study's parameters
    double spearman = 0.0;     // rank correlation of failing (1) with the parameter
};

struct FailureReport {
    std::map<int, long long> by_status; // failed members per exit status
    std::size_t members = 0;            // finished members, failed or not
    double critical = 0.0;              // |spearman| above this is beyond chance; NaN below 3
    std::vector<double> spearman;       // per parameter; NaN without failures
    std::vector<FailureLink> links;     // the parameters beyond it, strongest first
};

// The two-sided 5 % critical value of a rank correlation over n pairs,
// 1.96 / sqrt(n - 1): under independence the correlation of ranks has mean 0
// and variance 1 / (n - 1) exactly, ties included; NaN for fewer than 3.
double chance_limit(std::size_t n);

FailureReport report_failures(const FailureInput& in);

// "6:3 7:1": status:count pairs, statuses ascending; "" without failures.
std::string status_counts(const std::map<int, long long>& by_status);

// "6 (steady step unconverged) 3, 7 (singular system) 1".
std::string status_counts_in_words(const std::map<int, long long>& by_status);

} // namespace study
