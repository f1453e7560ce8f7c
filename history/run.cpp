/*
 * Runs the extractor once its options are known: read the results header, read the selection
 * checked against its node and element counts, refuse output names that clash with either input,
 * then gather the kept steps before any CSV file is written. Warnings go to standard error, the
 * summary to standard output.
 */
#include "history/run.hpp"

#include "common/app/exit_status.hpp"
#include "common/app/file_guard.hpp"
#include "common/records/records.hpp"
#include "history/csv_files.hpp"
#include "history/histories.hpp"
#include "history/selection.hpp"

#include <cstdio>
#include <string>
#include <vector>

namespace history {

namespace {

void warn(const std::string& what) {
    std::fprintf(stderr, "history_extractor: warning: %s\n", what.c_str());
}

void refuse_overwriting_inputs(const Options& o, const std::vector<std::string>& outputs) {
    std::vector<app::RoleFile> out;
    for (const std::string& p : outputs) out.push_back({"history file", p});
    // This comes before any step is read, so a clash stops the run with every CSV file untouched.
    app::refuse_clashes(out, {{"results file", o.results}, {"selection file", o.selection}});
}

std::string steps_left_out(const Options& o, const Selection& sel) {
    return o.results + " holds more than NSMAX = " + std::to_string(sel.NSMAX) +
           " steps; only the first " + std::to_string(sel.NSMAX) +
           " are written (the first field of " + o.selection + " sets NSMAX)";
}

void summarise(const Options& o, const std::vector<std::string>& written, std::size_t steps) {
    std::string line;
    if (written.empty()) {
        line = "no file written: every list of " + o.selection + " is empty";
    } else {
        // Three steps and two files give "wrote 3 steps to A, B"; a single step gives "step".
        line = "wrote " + std::to_string(steps) + (steps == 1 ? " step" : " steps") + " to";
        for (std::size_t k = 0; k < written.size(); ++k) line += (k == 0 ? " " : ", ") + written[k];
    }
    std::printf("history_extractor: %s\n", line.c_str());
}

} // namespace

int run_history(const Options& o) {
    results::Reader reader = results::open(o.results);
    const results::Header model = results::read_header(reader);

    Selection sel;
    {
        // The block closes the selection file before the results file is read to its end.
        rec::InFile file = rec::open_in(o.selection);
        sel = read_selection(file, model.NUMNP, model.NUMEL);
    }
    for (const std::string& w : sel.warnings) warn(w);
    // These names are fixed once here, so the clash check and the summary use the same list that
    // write_histories writes.
    const std::vector<std::string> outputs = history_paths(sel, o.dir);
    refuse_overwriting_inputs(o, outputs);

    // Nothing is written before the results file has been read, so a damaged
    // file leaves the histories of an earlier run as they were.
    const Histories h = collect(reader, model, sel);
    if (h.steps_left_out) warn(steps_left_out(o, sel));
    write_histories(sel, h, o.dir);
    if (o.summary) summarise(o, outputs, h.TIME.size());
    return app::kDone;
}

} // namespace history
