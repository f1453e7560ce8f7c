/*
 * Finds a run's observation file and, as a RunObserver placed in front of another, writes the
 * observation rows and phreatic lines each step. The constructor fixes the output paths and
 * deletes files of the same names. input_read resolves targets on the mesh and fills the balance
 * file's groups. Each handler does its own work, then forwards the event to `next_` if there is
 * one.
 */
#include "solver/control/observation_run.hpp"

#include "common/app/failure.hpp"
#include "common/vocabulary/output_files.hpp"
#include "solver/control/analysis.hpp"
#include "solver/control/singular.hpp"

#include <cstdio>
#include <filesystem>

namespace seep {

namespace fs = std::filesystem;

// An explicit name wins. Otherwise the candidate is the input's folder joined with its stem plus
// the observation suffix, used only if it is an existing regular file. A filesystem error counts
// as absent.
std::string observation_file_for(const std::string& input, const std::string& given) {
    if (!given.empty()) return given;
    const fs::path beside =
        fs::path(input).parent_path() /
        (fs::path(input).stem().string() + std::string(vocabulary::output_files::observation_file));
    std::error_code ec;
    return fs::is_regular_file(beside, ec) ? beside.string() : std::string();
}

ObservationRun::ObservationRun(obs::ObservationFile file, const std::string& listing,
                               BalanceFile& balance, RunObserver* next)
    : file_(std::move(file)), balance_(balance), next_(next) {
    // With no listing, both paths stay empty. files() then reports nothing.
    if (listing.empty()) return;
    if (!file_.observations.empty()) csv_.path = observation_file_name(listing);
    phreatic_.path = phreatic_file_name(listing);
    // Files of an earlier run must not pass for this run's.
    std::error_code ec;
    // The observations name is removed even when csv_.path stays empty because there are no
    // observations, so an earlier run's file cannot linger. Removal errors are ignored.
    fs::remove(observation_file_name(listing), ec);
    fs::remove(phreatic_.path, ec);
}

void ObservationRun::input_read(const Model& m) {
    model_ = &m;
    // When IFLOW is 0 the phreatic-line path is cleared.
    if (m.c.IFLOW == 0) phreatic_.path.clear();
    try {
        // A resolution failure becomes an AnalysisError so it ends the run like other input
        // errors.
        targets_ = obs::resolve_targets(file_, {m.mesh, m.c.IFLOW});
    } catch (const app::Failure& e) {
        // ends the run as other input errors found during the analysis do
        throw AnalysisError(e.what());
    }
    balance_.groups.names = targets_.groups;
    balance_.groups.group_of_node = targets_.group_of_node;
    if (next_) next_->input_read(m);
}

void ObservationRun::attempt_ended(const RunState& rs, bool converged) {
    if (next_) next_->attempt_ended(rs, converged);
}

void ObservationRun::step_ended(const RunState& rs, const Controls& c) {
    // A new stage starts at the first step and whenever the step number fails to increase. Steps
    // 1,2,3,1,2 give stages 1,1,1,2,2.
    if (rs.ISTEP <= last_step_ || stage_ == 0) ++stage_;
    last_step_ = rs.ISTEP;
    // Before input_read, model_ is null, so no rows are written but the event is still forwarded.
    if (model_) {
        const Model& m = *model_;
        const std::vector<Cell> cells = observe(targets_, {m.c, m.mesh, m.mat, m.st});
        if (!targets_.list.empty() &&
            !write_observation_row(csv_, targets_, m.c.IFLOW, {stage_, rs.ISTEP, rs.TIME}, cells))
            throw AnalysisError("cannot write the observations file " + csv_.path);
        // The phreatic line is written only on print-out steps. A failed write ends the run before
        // `next_` is told.
        if (rs.IPRINT && !write_phreatic_step(phreatic_, m.mesh, m.st.P, rs.ISTEP, rs.TIME))
            throw AnalysisError("cannot write the phreatic-line file " + phreatic_.path);
    }
    if (next_) next_->step_ended(rs, c);
}

std::vector<std::string> ObservationRun::files() const {
    std::vector<std::string> out;
    // Only paths that are set and exist on disk are listed.
    for (const std::string* p : {&csv_.path, &phreatic_.path})
        if (!p->empty() && fs::exists(*p)) out.push_back(*p);
    return out;
}

std::vector<std::string> ObservationRun::last_values() const {
    std::vector<std::string> out;
    const std::vector<ColumnName> columns = observation_columns(targets_);
    // Column names are paired with the last row's values up to the shorter list. Empty values show
    // as "-".
    for (std::size_t k = 0; k < columns.size() && k < csv_.last.size(); ++k)
        out.push_back(columns[k].name + " = " + (csv_.last[k].empty() ? "-" : csv_.last[k]));
    return out;
}

void check_observations(const obs::ObservationFile& file, const Model& m) {
    // Targets are resolved only to check them, and the result is discarded. Failures propagate as
    // resolve_targets throws them.
    obs::resolve_targets(file, {m.mesh, m.c.IFLOW});
}

} // namespace seep
