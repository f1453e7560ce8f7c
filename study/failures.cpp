/*
 * Relates member failures to parameter values. Each member's failure becomes a 0/1 indicator,
 * which is rank-correlated with each parameter's values. Correlations beyond a chance limit are
 * listed, strongest first, and the failures are counted by status and put into words.
 */
#include "study/failures.hpp"

#include "common/app/exit_status.hpp"
#include "study/statistics.hpp"

#include <algorithm>
#include <cmath>

namespace study {

// A 5% two-sided limit for a rank correlation, from the normal approximation 1.96/sqrt(n-1); 101
// members give 0.196. Below 3 members it is NaN, and `abs(rho) > NaN` is false, so no link is
// listed.
double chance_limit(std::size_t n) {
    if (n < 3) return std::nan("");
    return 1.959963984540054 / std::sqrt(static_cast<double>(n - 1));
}

// All three input pointers must be set, `statuses` must run parallel to `failed`, and every row of
// `values` must be at least as long as the first row.
FailureReport report_failures(const FailureInput& in) {
    FailureReport r;
    const std::vector<bool>& failed = *in.failed;
    r.members = failed.size();
    r.critical = chance_limit(r.members);
    std::vector<double> indicator;
    for (std::size_t m = 0; m < failed.size(); ++m) {
        indicator.push_back(failed[m] ? 1.0 : 0.0);
        if (failed[m]) ++r.by_status[(*in.statuses)[m]];
    }
    const std::size_t parameters = in.values->empty() ? 0 : in.values->front().size();
    for (std::size_t j = 0; j < parameters; ++j) {
        std::vector<double> x;
        for (const std::vector<double>& row : *in.values) x.push_back(row[j]);
        const double rho = spearman(indicator, x); // NaN without failures or with one value
        r.spearman.push_back(rho);
        if (std::abs(rho) > r.critical) r.links.push_back({j, rho});
    }
    // The stable sort keeps the parameters in their study order wherever two magnitudes are equal.
    std::stable_sort(r.links.begin(), r.links.end(),
                     [](const FailureLink& a, const FailureLink& b) {
                         return std::abs(a.spearman) > std::abs(b.spearman);
                     });
    return r;
}

std::string status_counts(const std::map<int, long long>& by_status) {
    std::string s;
    for (const auto& [status, count] : by_status) {
        if (!s.empty()) s += ' '; // piece by piece: g++ 12 warns wrongly about `" " + text`
        s += std::to_string(status);
        s += ':';
        s += std::to_string(count);
    }
    return s;
}

// A failed member with status 0 finished but gave no value. An unnamed status above 128 is shown
// as a signal: 137, for example, becomes signal 9.
std::string status_counts_in_words(const std::map<int, long long>& by_status) {
    std::string s;
    for (const auto& [status, count] : by_status) {
        const char* words = status == 0 ? "done, but without the value" : app::status_words(status);
        if (!s.empty()) s += ", ";
        s += std::to_string(status);
        if (words) {
            s += " (";
            s += words;
            s += ')';
        } else if (status > 128) {
            s += " (signal ";
            s += std::to_string(status - 128);
            s += ')';
        }
        s += ' ';
        s += std::to_string(count);
    }
    return s;
}

} // namespace study
