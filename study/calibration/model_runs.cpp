/*
 * Runs a calibration's parameter sets as batches of study members and turns each member's
 * observations table into one simulated value per record. `evaluate` keeps the points not yet in
 * `known_`, drops repeats, and makes them the members of the next numbered batch folder.
 * `run_batch` runs that batch's unfinished members, locally or as a Slurm array, and reruns failed
 * ones once under a marker file. `read_member` then checks each member's status and reads its
 * values through `record_values`, which interpolates each record's time in the run's output
 * series. `known_`, `next_batch_` and `counts_` carry state from one call to the next.
 */
#include "study/calibration/model_runs.hpp"

#include "common/app/failure.hpp"
#include "study/csv.hpp"
#include "study/member.hpp"
#include "study/member_status.hpp"
#include "study/observations_table.hpp"
#include "study/runner.hpp"
#include "study/slurm_submit.hpp"
#include "study/template_file.hpp"

#include <algorithm>
#include <cstdio>
#include <filesystem>

namespace study {
namespace {

namespace fs = std::filesystem;

// A failed member is run a second time once: this file in the batch folder
// says the second attempt has been made, so a resumed calibration does not
// make a third.
constexpr const char* kRetried = "retried";

// For each parameter, the narrowest width among the template markers of the same name. A parameter
// stays 0 when the study has no template or no marker names it. For example, markers for "k" of
// widths 8 and 6 give 6.
std::vector<int> marker_widths(const Study& s) {
    std::vector<int> widths(s.parameters.size(), 0);
    if (s.model.template_path.empty()) return widths;
    const Template t = read_template(s.model.template_path);
    for (const Marker& m : t.markers)
        for (std::size_t j = 0; j < s.parameters.size(); ++j)
            if (s.parameters[j].name == m.name && (widths[j] == 0 || m.width < widths[j]))
                widths[j] = m.width;
    return widths;
}

// Zero-padded so that folders sort in run order: batch 7 is "0007". A number above 9999 just gets
// more digits.
std::string batch_name(int n) {
    char name[16];
    std::snprintf(name, sizeof name, "%04d", n);
    return name;
}

// Rejoins the lines with "\n" after each, or gives "" when the file is unreadable. `run_batch`
// compares this text with the planned members.csv, and `read_lines` has already stripped any "\r".
std::string file_text(const std::string& path) {
    std::vector<std::string> lines;
    if (!read_lines(path, lines)) return "";
    std::string text;
    for (const std::string& l : lines) text += l + "\n";
    return text;
}

std::string number(double v) {
    return csv_number(v);
}

// The value at `r`'s time, or NaN with `why`.
double value_at(const Series& s, const Record& r, std::string& why) {
    if (s.value.empty()) {
        why = "the run wrote no value of " + r.output;
        return NAN;
    }
    // A record without a time stands for a steady run, so only a series of exactly one step can
    // answer it.
    if (std::isnan(r.time)) {
        if (s.value.size() == 1) return s.value[0];
        why = "no time, but the run has " + std::to_string(s.value.size()) +
              " steps: give the time of the record";
        return NAN;
    }
    // Relative for large times and 1e-9 absolute near zero: at time 3600 the tolerance is 3.6e-6.
    const double tol = 1e-9 * std::max(1.0, std::abs(r.time));
    if (r.time < s.time.front() - tol || r.time > s.time.back() + tol) {
        why = "the time " + number(r.time) + " lies outside the run's times (" +
              number(s.time.front()) + " to " + number(s.time.back()) + ")";
        return NAN;
    }
    // Takes the steps in order. An exact match wins; otherwise the first pair of steps around the
    // time is interpolated linearly. For example, steps at 10 and 20 with values 1 and 3 give w =
    // 0.75 and the value 2.5 at time 17.5.
    for (std::size_t i = 0; i < s.time.size(); ++i) {
        if (std::abs(s.time[i] - r.time) <= tol) return s.value[i];
        if (i > 0 && s.time[i - 1] < r.time && r.time < s.time[i]) {
            const double w = (r.time - s.time[i - 1]) / (s.time[i] - s.time[i - 1]);
            return s.value[i - 1] + w * (s.value[i] - s.value[i - 1]);
        }
    }
    // Reached when no step matches or brackets the time, which the range check alone does not rule
    // out.
    why = "no step of the run reaches the time " + number(r.time);
    return NAN;
}

} // namespace

// Stops at the first record it cannot answer, so `values` then holds fewer entries than
// `c.records`. `read_member` relies on that difference to spot a failure. When the table itself
// cannot be read, `problem` stays null and `why` names the file.
RecordValues record_values(const Calibration& c, const std::string& observations_csv) {
    RecordValues out;
    ObservationsTable t;
    if (!read_observations(observations_csv, t)) {
        out.why = "no observations in " + observations_csv;
        return out;
    }
    for (const Record& r : c.records) {
        const Output& o = c.study.outputs[r.output_index];
        const std::string name = output_column(o);
        const auto col = std::find(t.columns.begin(), t.columns.end(), name);
        // Preset for a missing column; `value_at` overwrites it with its own reason when the
        // column exists.
        std::string why = "no column " + name + " in the observations";
        const double v =
            col == t.columns.end()
                ? NAN
                : value_at(column_series(t, static_cast<std::size_t>(col - t.columns.begin())), r,
                           why);
        if (std::isnan(v)) {
            out.problem = &r;
            out.why = why;
            return out;
        }
        out.values.push_back(v);
    }
    return out;
}

// The template is read once, here. `c` is kept by reference, so the Calibration must outlive this
// object.
ModelRuns::ModelRuns(const Calibration& c, const std::string& dir, const RunOptions& options)
    : c_(c), dir_(dir), options_(options), widths_(marker_widths(c.study)) {}

// Formats each value into its marker's width and parses it back, so the value kept is the one the
// model reads. A value with no marker (width 0), or one that cannot be formatted or parsed back,
// stays as given.
std::vector<double> ModelRuns::as_written(const std::vector<double>& values) const {
    std::vector<double> out = values;
    for (std::size_t j = 0; j < out.size(); ++j) {
        std::string text;
        if (widths_[j] == 0 || !format_in_width(out[j], widths_[j], false, text)) continue;
        double back = 0.0;
        if (parse_number(text, back)) out[j] = back;
    }
    return out;
}

// A member counts only when its status says finished with status 0 and every record got a value.
// Otherwise `message` says which check failed, naming the records-file line of the first record
// left unanswered.
Evaluation ModelRuns::read_member(const std::string& member_dir) const {
    Evaluation e;
    const MemberStatus st = read_status(member_dir);
    if (!st.finished || st.status != 0) {
        e.message = st.finished ? "status " + std::to_string(st.status) + ": " + st.message
                                : "the member did not finish";
        return e;
    }
    const RecordValues v = record_values(c_, member_dir + "/" + member_observations_name(c_.study));
    if (v.values.size() != c_.records.size()) {
        e.message =
            v.problem ? "record line " + std::to_string(v.problem->line) + ": " + v.why : v.why;
        return e;
    }
    e.ok = true;
    e.simulated = v.values;
    return e;
}

// `counts_.members` grows by every member started here, retries included.
void ModelRuns::run_unfinished(const StudyFolder& f, const MemberTable& t) {
    const std::vector<long long> left = unfinished_members(c_.study, f, t);
    if (left.empty()) return;
    counts_.members += static_cast<long long>(left.size());
    if (!options_.slurm) {
        run_members(c_.study, f, t, RunSettings{options_.jobs, false});
        return;
    }
    // The script holds only the members still unfinished; `true` asks `submit_script` to wait for
    // the array.
    write_whole_file(f.sbatch_script(), sbatch_script(c_.study, f, left, options_.max_running));
    const std::string sbatch = find_on_path("sbatch");
    if (sbatch.empty())
        throw app::Failure(app::kBadInput, "sbatch is not on the PATH: --slurm needs a Slurm "
                                           "cluster (the batch's script is " +
                                               f.sbatch_script() + ")");
    submit_script(f, SubmitSettings{options_.max_running, true, options_.sbatch_args}, sbatch);
    // A task that Slurm cancelled has left its member unfinished.
    const long long count = static_cast<long long>(t.rows.size());
    // Writing status 5 makes `read_member` report these members as failed and lets the retry pass
    // in `run_batch` run them again, instead of leaving them unfinished.
    for (long long i : unfinished_members(c_.study, f, t)) {
        MemberStatus st;
        st.finished = true;
        st.status = 5;
        st.message = "the Slurm task ended without finishing the member";
        fs::create_directories(f.member(i, count));
        write_status(f.member(i, count), st);
    }
}

// Writes the batch's member table, runs what is unfinished, and then gives each failed member one
// more run.
void ModelRuns::run_batch(const StudyFolder& f, const std::vector<std::vector<double>>& rows) {
    MemberTable t;
    for (const Parameter& p : c_.study.parameters) t.names.push_back(p.name);
    t.rows = rows;
    const std::string planned = members_csv(t);
    // A members.csv with other points under this batch number is stale, so the whole folder goes
    // and nothing old is read as an answer.
    if (fs::exists(f.members_csv()) && file_text(f.members_csv()) != planned) fs::remove_all(f.dir);
    const bool earlier = fs::exists(f.members_csv());
    fs::create_directories(f.members_dir());
    if (!earlier) write_whole_file(f.members_csv(), planned);
    const long long count = static_cast<long long>(rows.size());
    // A matching table means an interrupted run, so its members that are already finished count as
    // reused.
    if (earlier)
        counts_.reused += count - static_cast<long long>(unfinished_members(c_.study, f, t).size());
    run_unfinished(f, t);
    // With the marker present, the second attempt has already been made.
    if (fs::exists(f.dir + "/" + kRetried)) return;
    bool again = false;
    for (long long i = 1; i <= count; ++i)
        if (!read_member(f.member(i, count)).ok) {
            // Removing the status file makes `unfinished_members` pick the member up again.
            fs::remove(status_path(f.member(i, count)));
            again = true;
        }
    if (!again) return;
    // The marker is written before the rerun, so a crash during the rerun does not lead to a third
    // attempt.
    write_whole_file(f.dir + "/" + kRetried, "a failed member has been run a second time\n");
    run_unfinished(f, t);
}

// Repeated points, and points already in `known_`, are run only once. Because `known_` is keyed by
// exact double vectors, points that differ in the last bit are run separately. `next_batch_`
// advances only for a batch that has something to run, so every point has an entry for `known_.at`
// below.
std::vector<Evaluation> ModelRuns::evaluate(const std::vector<std::vector<double>>& points) {
    std::vector<std::vector<double>> rows;
    for (const std::vector<double>& p : points)
        if (!known_.contains(p) && std::find(rows.begin(), rows.end(), p) == rows.end())
            rows.push_back(p);
    if (!rows.empty()) {
        const StudyFolder f{runs_dir() + "/" + batch_name(next_batch_++)};
        run_batch(f, rows);
        ++counts_.batches;
        const long long count = static_cast<long long>(rows.size());
        for (long long i = 1; i <= count; ++i)
            known_[rows[static_cast<std::size_t>(i - 1)]] = read_member(f.member(i, count));
    }
    std::vector<Evaluation> out;
    for (const std::vector<double>& p : points) out.push_back(known_.at(p));
    return out;
}

} // namespace study
