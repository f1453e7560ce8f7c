/*
 * Turns a finished fit into CSV tables and a TOML report, writes each through write_whole_file
 * into the CalibrationFolder, and prints a fixed-width console summary. Record i lines up with
 * simulated[i] at the optimum. The k-th fitted parameter lines up with
 * FitStatistics::parameters[k] and the k-th entry of c.fitted(), so the tables stay aligned only
 * while these orders agree. write_iterations runs during the fit and once more inside
 * write_report.
 */
#include "study/calibration/calibration_report.hpp"

#include "study/csv.hpp"

#include <cstdio>
#include <ostream>
#include <sstream>
#include <toml++/toml.h>

namespace study {
namespace {

// One column per fitted parameter, in c.fitted() order, to match the values each IterationRow
// carries.
std::string header_of_values(const Calibration& c) {
    std::string h;
    for (std::size_t j : c.fitted()) append_cell(h, csv_field(c.parameters[j].name));
    return h;
}

std::string time_cell(const Record& r) {
    // A steady run's record has a NaN time and gets an empty cell rather than nan.
    return std::isnan(r.time) ? "" : csv_number(r.time);
}

std::string residuals_table(const Calibration& c, const FitResult& r) {
    std::string out = "line,time,output,observed,simulated,residual,weight,weighted_residual\n";
    for (std::size_t i = 0; i < c.records.size(); ++i) {
        const Record& rec = c.records[i];
        const double sim = r.at_optimum.simulated[i];
        std::string row = std::to_string(rec.line);
        append_cell(row, time_cell(rec));
        append_cell(row, csv_field(rec.output));
        append_cell(row, csv_number(rec.value));
        append_cell(row, csv_number(sim));
        // The residual is simulated minus observed: observed 2.0, simulated 2.5 and weight 4 give
        // a residual of 0.5 and a weighted residual of 2.0.
        append_cell(row, csv_number(sim - rec.value));
        append_cell(row, csv_number(rec.weight));
        append_cell(row, csv_number(rec.weight * (sim - rec.value)));
        out += row + "\n";
    }
    return out;
}

// Per output: the records, their share of the objective and the root mean
// square of the raw and the weighted residuals.
std::string groups_table(const Calibration& c, const FitResult& r) {
    std::string out = "output,records,objective,rms_residual,rms_weighted_residual\n";
    for (std::size_t o = 0; o < c.study.outputs.size(); ++o) {
        long long count = 0;
        double raw = 0.0, weighted = 0.0;
        for (std::size_t i = 0; i < c.records.size(); ++i) {
            if (c.records[i].output_index != o) continue;
            const double d = r.at_optimum.simulated[i] - c.records[i].value;
            ++count;
            raw += d * d;
            // The share of the objective is the sum of squared weighted residuals: weight 2 and d
            // = 0.5 add 1.0. Both rms columns divide their sums by the record count.
            weighted += c.records[i].weight * c.records[i].weight * d * d;
        }
        // Outputs with no records get no row, which also keeps the division by count away from
        // zero.
        if (count == 0) continue;
        std::string row = csv_field(c.study.outputs[o].name);
        append_cell(row, std::to_string(count));
        append_cell(row, csv_number(weighted));
        append_cell(row, csv_number(std::sqrt(raw / static_cast<double>(count))));
        append_cell(row, csv_number(std::sqrt(weighted / static_cast<double>(count))));
        out += row + "\n";
    }
    return out;
}

std::string parameters_table(const Calibration& c, const FitStatistics& st) {
    std::string out = "parameter,estimate,standard_error,ci95_low,ci95_high,"
                      "composite_scaled_sensitivity,inseparable,start,min,max,transform\n";
    const std::vector<std::size_t> fitted = c.fitted();
    for (std::size_t k = 0; k < fitted.size(); ++k) {
        // st.parameters is indexed in fitted order, so fixed parameters get no row here.
        const ParameterEstimate& e = st.parameters[k];
        const FitParameter& p = c.parameters[fitted[k]];
        std::string row = csv_field(e.name);
        for (double v : {e.estimate, e.standard_error, e.low, e.high, e.sensitivity})
            append_cell(row, csv_number(v));
        append_cell(row, e.inseparable ? "yes" : "no");
        // The start column is p.value, which holds the start of a fitted parameter.
        for (double v : {p.value, p.min, p.max}) append_cell(row, csv_number(v));
        append_cell(row, p.log ? "log" : "none");
        out += row + "\n";
    }
    return out;
}

std::string correlation_table(const FitStatistics& st) {
    std::string out = "parameter";
    for (const ParameterEstimate& e : st.parameters) append_cell(out, csv_field(e.name));
    out += "\n";
    for (std::size_t a = 0; a < st.parameters.size(); ++a) {
        std::string row = csv_field(st.parameters[a].name);
        // Row a has one value per fitted parameter, so the matrix is square in st.parameters
        // order.
        for (double v : st.correlation[a]) append_cell(row, csv_number(v));
        out += row + "\n";
    }
    return out;
}

// Builds a TOML float array; NaN entries appear as nan, which the report's header explains.
toml::array numbers(const std::vector<double>& v) {
    toml::array a;
    for (double x : v) a.push_back(x);
    return a;
}

std::string report_text(const Calibration& c, const FitResult& r, const FitStatistics& st,
                        const RunCounts& counts) {
    toml::table t;
    t.insert("study", c.study.path);
    t.insert("records", static_cast<long long>(c.records.size()));
    t.insert("objective", r.objective);
    t.insert("start_objective", r.start_objective);
    t.insert("error_variance", st.error_variance);
    t.insert("degrees_of_freedom", static_cast<long long>(st.degrees_of_freedom));
    // The first iteration row is not counted: 5 rows give 4 iterations, and no rows give 0.
    t.insert("iterations",
             static_cast<long long>(r.iterations.empty() ? 0 : r.iterations.size() - 1));
    // Counts runs made now together with those read back from an earlier run in the folder.
    t.insert("member_runs", counts.members + counts.reused);
    t.insert("converged", r.converged);
    t.insert("termination", r.termination);
    t.insert("derivative", c.settings.central ? "central" : "forward");
    toml::array inseparable;
    for (const std::string& name : st.inseparable) inseparable.push_back(name);
    t.insert("inseparable", inseparable);
    t.insert("singular_values", numbers(st.singular_values));
    toml::table params;
    for (const ParameterEstimate& e : st.parameters) {
        toml::table p;
        p.insert("estimate", e.estimate);
        p.insert("standard_error", e.standard_error);
        p.insert("ci95", numbers({e.low, e.high}));
        p.insert("composite_scaled_sensitivity", e.sensitivity);
        params.insert(e.name, p);
    }
    t.insert("parameters", params);
    std::ostringstream out;
    out << "# Written by seepline_study calibrate. An empty precision (nan) marks a\n"
           "# parameter the records cannot separate from another (see inseparable).\n"
        << t << "\n";
    return out.str();
}

// Pads to width 12 with 6 significant digits so the values line up under the console header.
std::string g(double v) {
    char b[32];
    std::snprintf(b, sizeof b, "%12.6g", v);
    return b;
}

} // namespace

void write_iterations(const Calibration& c, const CalibrationFolder& f,
                      const std::vector<IterationRow>& rows) {
    std::string out = "iteration,objective,accepted,member_runs" + header_of_values(c) + "\n";
    for (const IterationRow& r : rows) {
        // The whole table is rebuilt from all rows on each call, so the file holds every row
        // passed.
        std::string row = std::to_string(r.iteration);
        append_cell(row, csv_number(r.objective));
        append_cell(row, r.accepted ? "yes" : "no");
        append_cell(row, std::to_string(r.member_runs));
        for (double v : r.values) append_cell(row, csv_number(v));
        out += row + "\n";
    }
    write_whole_file(f.iterations_csv(), out);
}

void write_report(const Calibration& c, const CalibrationFolder& f, const FitResult& r,
                  const FitStatistics& st, const RunCounts& counts) {
    write_whole_file(f.residuals_csv(), residuals_table(c, r));
    write_whole_file(f.groups_csv(), groups_table(c, r));
    write_whole_file(f.parameters_csv(), parameters_table(c, st));
    write_whole_file(f.correlation_csv(), correlation_table(st));
    // Rewritten from r.iterations so the final file matches the returned result.
    write_iterations(c, f, r.iterations);
    write_whole_file(f.report(), report_text(c, r, st, counts));
}

void print_calibration(const Calibration& c, const FitResult& r, const FitStatistics& st,
                       const RunCounts& counts, const RunTimes& times, std::ostream& out) {
    char line[160];
    // snprintf cuts any text longer than the 160-byte buffer rather than overrunning it.
    std::snprintf(line, sizeof line,
                  "%zu records, %zu iterations, %lld member runs (%lld read back), objective "
                  "%.6g (start %.6g)\n",
                  c.records.size(), r.iterations.empty() ? 0 : r.iterations.size() - 1,
                  counts.members + counts.reused, counts.reused, r.objective, r.start_objective);
    out << line;
    out << "parameter       estimate  standard_error      ci95_low     ci95_high   sensitivity\n";
    for (const ParameterEstimate& e : st.parameters) {
        // Names are padded to 12 characters; a longer name shifts that row's columns to the right.
        std::snprintf(line, sizeof line, "%-12s", e.name.c_str());
        out << line << g(e.estimate) << "    " << g(e.standard_error) << "  " << g(e.low) << "  "
            << g(e.high) << "  " << g(e.sensitivity) << "\n";
    }
    std::snprintf(line, sizeof line, "%s; wall %.1f s, CPU %.1f s\n", r.termination.c_str(),
                  times.wall, times.cpu);
    out << line;
}

} // namespace study
