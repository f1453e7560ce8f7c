/*
 * Reads every planned member's folder into a Gathered record, then turns that record into three
 * CSV tables and a console summary. gather_members must run first, because every table indexes
 * g.finished and g.values in step: row i of one belongs with row i of the other. An output counts
 * as used only when its member's status is 0 and its value is not NaN. failures_of counts every
 * other finished member as failing, and its report feeds the failure columns and the bias warning.
 * Unfinished or damaged members never enter g.finished, so they count as not run.
 */
#include "study/gather.hpp"

#include "study/csv.hpp"
#include "study/failures.hpp"
#include "study/member.hpp"
#include "study/observations_table.hpp"
#include "study/statistics.hpp"

#include <cmath>
#include <cstdio>
#include <ostream>

namespace study {
namespace {

using study::append_cell;
const auto cell = append_cell;

// Outputs start as NaN and stay NaN unless the member finished with status 0, so r.outputs always
// has s.outputs.size() entries and a failed member gives a row of NaN rather than a short vector.
MemberResult gather_one(const Study& s, const std::string& dir, long long index) {
    MemberResult r;
    r.index = index;
    r.status = member_state(s, dir);
    r.outputs.assign(s.outputs.size(), std::nan(""));
    if (!r.status.finished || r.status.status != 0 || s.outputs.empty()) return r;
    ObservationsTable table;
    read_observations(dir + "/" + member_observations_name(s), table); // member_state read it
    for (std::size_t i = 0; i < s.outputs.size(); ++i) {
        std::string why;
        r.outputs[i] = reduce_output(s.outputs[i], table, why);
        // Only the first output's complaint becomes the message, and only when the status carried
        // none; later reasons are dropped.
        if (!why.empty() && r.status.message.empty())
            r.status.message = s.outputs[i].name + ": " + why;
    }
    return r;
}

// The values are collected in member order, skipping members with a nonzero status or a NaN for
// this output; every statistic and exceedance is computed from this sample.
std::vector<double> used_values(const Gathered& g, std::size_t output) {
    std::vector<double> v;
    for (const MemberResult& r : g.finished)
        if (r.status.status == 0 && !std::isnan(r.outputs[output])) v.push_back(r.outputs[output]);
    return v;
}

// The members that fail to give an output (a status other than 0, or
// observations without the value) and how that goes with the parameters;
// `output` out of range: the members whose status is not 0.
FailureReport failures_of(const Gathered& g, std::size_t output) {
    std::vector<bool> failed;
    std::vector<int> statuses;
    for (const MemberResult& r : g.finished) {
        // When output is past the end, missing stays false and only a nonzero status counts as
        // failing; print_summary relies on this by passing s.outputs.size().
        const bool missing = output < r.outputs.size() && std::isnan(r.outputs[output]);
        failed.push_back(r.status.status != 0 || missing);
        statuses.push_back(r.status.status);
    }
    return report_failures({&failed, &g.values, &statuses});
}

// The columns after p_exceed_se: failed_by_status, failure_parameter,
// failure_spearman, failure_critical, biased.
std::string failure_cells(const FailureReport& f, const MemberTable& t) {
    std::string cells;
    cell(cells, status_counts(f.by_status));
    // links come strongest first, so only the strongest parameter and its correlation are written;
    // both cells stay empty when no parameter is beyond the critical value.
    cell(cells, f.links.empty() ? "" : csv_field(t.names[f.links[0].parameter]));
    cell(cells, f.links.empty() ? "" : csv_number(f.links[0].spearman));
    cell(cells, csv_number(f.critical));
    cell(cells, f.links.empty() ? "0" : "1");
    return cells;
}

std::string results_table(const Study& s, const MemberTable& t, const Gathered& g) {
    std::string out = "member";
    for (const std::string& n : t.names) cell(out, n);
    for (const Output& o : s.outputs) cell(out, o.name);
    out += ",status,seconds,message\n";
    char seconds[32];
    // g.values[i] is the parameter row of g.finished[i], because gather_members pushes both
    // together.
    for (std::size_t i = 0; i < g.finished.size(); ++i) {
        const MemberResult& r = g.finished[i];
        out += std::to_string(r.index);
        for (double v : g.values[i]) cell(out, csv_number(v));
        for (double v : r.outputs) cell(out, csv_number(v));
        // Seconds are written with three decimals, so 12.3456 becomes 12.346.
        std::snprintf(seconds, sizeof seconds, "%.3f", r.status.seconds);
        cell(out, std::to_string(r.status.status));
        cell(out, seconds);
        cell(out, csv_field(r.status.message));
        out += '\n';
    }
    return out;
}

std::string summary_table(const Study& s, const MemberTable& t, const Gathered& g) {
    std::string out = "quantity,used,failed,mean,sd,min,p05,p50,p95,max,threshold,p_exceed,"
                      "p_exceed_se,failed_by_status,failure_parameter,failure_spearman,"
                      "failure_critical,biased\n";
    for (std::size_t i = 0; i < s.outputs.size(); ++i) {
        // The failure cells are computed once per output and repeated on every threshold row of
        // that output.
        const std::string failures = failure_cells(failures_of(g, i), t);
        const std::vector<double> v = used_values(g, i);
        const Summary m = summarize(v);
        std::string row = s.outputs[i].name;
        cell(row, std::to_string(m.used));
        // Failed is the finished count less m.used: 190 finished and 182 used gives 8.
        cell(row, std::to_string(g.finished.size() - m.used));
        for (double x : {m.mean, m.sd, m.min, m.p05, m.p50, m.p95, m.max}) cell(row, csv_number(x));
        // Without thresholds, one row is written, and its three commas leave threshold, p_exceed
        // and p_exceed_se empty so the failure cells stay in their columns; with thresholds, one
        // row is written per threshold and no blank row.
        if (s.outputs[i].thresholds.empty()) out += row + ",,," + failures + "\n";
        for (double threshold : s.outputs[i].thresholds) {
            const Exceedance e = exceedance(v, threshold);
            out += row;
            for (double x : {threshold, e.p, e.se}) cell(out, csv_number(x));
            out += failures + '\n';
        }
    }
    return out;
}

// The rank correlation of each output with each parameter over the members
// that have the output.
std::vector<std::vector<double>> correlations(const Study& s, const MemberTable& t,
                                              const Gathered& g, std::vector<std::size_t>& used) {
    std::vector<std::vector<double>> rho(s.outputs.size());
    used.assign(s.outputs.size(), 0);
    for (std::size_t i = 0; i < s.outputs.size(); ++i) {
        for (std::size_t j = 0; j < t.names.size(); ++j) {
            std::vector<double> x, y;
            for (std::size_t m = 0; m < g.finished.size(); ++m) {
                const MemberResult& r = g.finished[m];
                // The filter does not depend on the parameter j, so every parameter of output i
                // sees the same members. used[i] is rewritten for each j and ends as that common
                // count; with no parameters it stays 0.
                if (r.status.status != 0 || std::isnan(r.outputs[i])) continue;
                x.push_back(g.values[m][j]);
                y.push_back(r.outputs[i]);
            }
            used[i] = y.size();
            rho[i].push_back(spearman(x, y));
        }
    }
    return rho;
}

std::string sensitivity_table(const Study& s, const MemberTable& t, const Gathered& g) {
    std::vector<std::size_t> used;
    const std::vector<std::vector<double>> rho = correlations(s, t, g, used);
    std::string out = "quantity,parameter,spearman,members,failure_spearman\n";
    for (std::size_t i = 0; i < s.outputs.size(); ++i) {
        const FailureReport failures = failures_of(g, i);
        for (std::size_t j = 0; j < t.names.size(); ++j) {
            out += s.outputs[i].name;
            cell(out, t.names[j]);
            cell(out, csv_number(rho[i][j]));
            cell(out, std::to_string(used[i]));
            // A failure report's spearman entry is NaN when this output has no failures.
            cell(out, csv_number(failures.spearman[j]));
            out += '\n';
        }
    }
    return out;
}

// Failures by status and, when failing goes with a parameter, that the
// statistics over the members left are biased.
void print_failures(const FailureReport& f, const MemberTable& t, std::ostream& out) {
    // Nothing at all is printed without failures, not even the heading line.
    if (f.by_status.empty()) return;
    out << "  failed by status: " << status_counts_in_words(f.by_status) << "\n";
    char numbers[128];
    // One line is printed per parameter beyond chance, strongest first, and each quotes the same
    // member count and critical value.
    for (const FailureLink& link : f.links) {
        std::snprintf(numbers, sizeof numbers,
                      "rank correlation %.3f over %zu members, beyond the +-%.3f that chance "
                      "gives;\n",
                      link.spearman, f.members, f.critical);
        out << "  failing goes with " << t.names[link.parameter] << ": " << numbers;
    }
    if (!f.links.empty())
        out << "  the failed members are no random sample: every statistic below, over the "
               "members that did not fail, is biased\n";
}

} // namespace

Gathered gather_members(const Study& s, const StudyFolder& f, const MemberTable& t) {
    Gathered g;
    g.planned = static_cast<long long>(t.rows.size());
    for (long long i = 1; i <= g.planned; ++i) {
        // Members are numbered from 1: row i-1 of the members table holds member i's parameters,
        // and f.member also needs the planned count.
        MemberResult r = gather_one(s, f.member(i, g.planned), i);
        // The damage is reported even though the member is skipped next, because member_state
        // marks a damaged member as unfinished.
        if (!r.status.damage.empty())
            g.damaged.push_back("member " + std::to_string(i) + ": " + r.status.damage);
        if (!r.status.finished) continue;
        g.finished.push_back(r);
        g.values.push_back(t.rows[static_cast<std::size_t>(i - 1)]);
    }
    return g;
}

long long failed_members(const Gathered& g) {
    long long failed = 0;
    // Only finished members with a nonzero status are counted, since unfinished ones never reach
    // g.finished.
    for (const MemberResult& r : g.finished) failed += r.status.status != 0;
    return failed;
}

void write_tables(const Study& s, const StudyFolder& f, const MemberTable& t, const Gathered& g) {
    write_whole_file(f.results_csv(), results_table(s, t, g));
    write_whole_file(f.summary_csv(), summary_table(s, t, g));
    write_whole_file(f.sensitivity_csv(), sensitivity_table(s, t, g));
}

void print_summary(const Study& s, const StudyFolder& f, const MemberTable& t, const Gathered& g,
                   std::ostream& out) {
    char line[256];
    const long long failed = failed_members(g);
    // Done, failed and not run add up to planned: with 200 planned, 190 finished and 5 failed, the
    // line reads 185 done, 5 failed, 10 not run.
    const long long done = static_cast<long long>(g.finished.size()) - failed;
    std::snprintf(line, sizeof line, "%lld members: %lld done, %lld failed, %lld not run\n",
                  g.planned, done, failed, g.planned - static_cast<long long>(g.finished.size()));
    out << line;
    for (const std::string& d : g.damaged) out << "  counted as not run: " << d << "\n";
    // An index past the last output makes the report count only nonzero statuses, not missing
    // values.
    print_failures(failures_of(g, s.outputs.size()), t, out);
    if (!s.outputs.empty()) {
        std::snprintf(line, sizeof line, "%-16s %5s %12s %12s %12s %12s %12s\n", "quantity", "used",
                      "mean", "sd", "p05", "p50", "p95");
        out << line;
    }
    for (std::size_t i = 0; i < s.outputs.size(); ++i) {
        const std::vector<double> v = used_values(g, i);
        const Summary m = summarize(v);
        std::snprintf(line, sizeof line, "%-16s %5zu %12.5g %12.5g %12.5g %12.5g %12.5g\n",
                      s.outputs[i].name.c_str(), m.used, m.mean, m.sd, m.p05, m.p50, m.p95);
        out << line;
        for (double threshold : s.outputs[i].thresholds) {
            const Exceedance e = exceedance(v, threshold);
            std::snprintf(line, sizeof line, "  P(%s > %g) = %.4g +- %.2g\n",
                          s.outputs[i].name.c_str(), threshold, e.p, e.se);
            out << line;
        }
    }
    std::vector<std::size_t> used;
    const std::vector<std::vector<double>> rho = correlations(s, t, g, used);
    // No correlation lines are printed when the study has no parameters, and a NaN correlation
    // prints as a dash.
    for (std::size_t i = 0; i < s.outputs.size() && !t.names.empty(); ++i) {
        out << "  rank correlation of " << s.outputs[i].name << ":";
        for (std::size_t j = 0; j < t.names.size(); ++j) {
            if (std::isnan(rho[i][j]))
                std::snprintf(line, sizeof line, " %s -", t.names[j].c_str());
            else
                std::snprintf(line, sizeof line, " %s %.3f", t.names[j].c_str(), rho[i][j]);
            out << line;
        }
        out << "\n";
    }
    // Only results.csv is named with its full path; the other two tables are named bare.
    out << "tables: " << f.results_csv() << ", summary.csv, sensitivity.csv\n";
}

} // namespace study
