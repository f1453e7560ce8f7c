#include "converter/driver.hpp"

#include "common/app/failure.hpp"
#include "common/app/file_guard.hpp"
#include "common/app/signal_watch.hpp"
#include "common/records/records.hpp"
#include "converter/finite_check.hpp"
#include "converter/target_table.hpp"

#include <algorithm>
#include <filesystem>
#include <map>
#include <string>

namespace conv {

namespace {

bool any_selected(const Plan& plan) {
    return std::find(plan.selected.begin(), plan.selected.end(), true) != plan.selected.end();
}

// A choice of "every step" over a file without triples converts nothing and
// says so by the target's empty form; a step asked for by number, or the
// last one, must be there.
void refuse_empty_choice(const Plan& plan) {
    if (plan.opt.target->every_step || any_selected(plan)) return;
    if (plan.opt.steps.kind == StepChoice::Kind::all) return;
    throw app::Failure(app::kBadInput, plan.opt.results + ": " + describe_choice(plan.opt.steps) +
                                           " selects no step of the file, which holds steps " +
                                           describe_steps(plan.steps));
}

// Each output, and each partial file written before it takes its name,
// against every input, and the outputs among themselves. A VTU run has an
// output per step, so the outputs are compared through one set of resolved
// names rather than pair by pair.
void refuse_clashes(const Plan& plan, const Target& t) {
    std::vector<app::RoleFile> inputs{{"results file", plan.opt.results}};
    if (!plan.opt.work_list.empty()) inputs.push_back({"file list", plan.opt.work_list});
    for (const std::string& name : t.inputs()) inputs.push_back({"input file", name});
    std::vector<app::RoleFile> written;
    for (const std::string& name : t.outputs()) written.push_back({"output file", name});
    for (const std::string& name : t.finals())
        if (staged(name) != name) written.push_back({"partial output file", staged(name)});
    std::map<std::filesystem::path, app::RoleFile> seen;
    for (const app::RoleFile& out : written) {
        app::refuse_clashes({out}, inputs);
        std::error_code ec;
        const auto key = std::filesystem::weakly_canonical(std::filesystem::absolute(out.path), ec);
        const auto [at, fresh] = seen.emplace(ec ? std::filesystem::path(out.path) : key, out);
        if (!fresh) app::refuse_clashes({at->second, out}, {});
    }
}

int run_target(Model& m, const Plan& plan, Target& t) {
    refuse_non_finite_header(plan.opt.results, m.h);
    t.start(m.h);
    results::Step s;
    int converted = 0;
    for (std::size_t k = 0; results::read_step(m.reader, s); ++k) {
        // The scan found this many triples; a file that grew since is read as scanned.
        if (k >= plan.selected.size()) break;
        app::stop_if_signalled("after " + std::to_string(converted) +
                               " steps converted; no output was written");
        if (plan.selected[k] || plan.opt.target->every_step)
            refuse_non_finite_step(plan.opt.results, m.h, s, k);
        t.step(m.h, s, k, plan.selected[k]);
        converted += plan.selected[k] ? 1 : 0;
    }
    t.finish(m.h);
    app::stop_if_signalled("after " + std::to_string(converted) +
                           " steps converted; no output was written");
    return converted;
}

// The outputs that do not exist yet: only those are removed after a failure,
// so that nothing the run did not create (a device, a link) is ever deleted.
std::vector<std::string> new_outputs(const Target& t) {
    std::vector<std::string> fresh;
    std::error_code ec;
    for (const std::string& name : t.outputs())
        if (!std::filesystem::exists(std::filesystem::symlink_status(name, ec)))
            fresh.push_back(name);
    return fresh;
}

void remove_files(const std::vector<std::string>& names) {
    std::error_code ec;
    for (const std::string& name : names)
        if (std::filesystem::is_regular_file(std::filesystem::symlink_status(name, ec)))
            std::filesystem::remove(name, ec);
}

std::vector<std::string> staged_names(const Target& t) {
    std::vector<std::string> names;
    for (const std::string& name : t.finals()) names.push_back(staged(name));
    return names;
}

// The whole conversion takes the outputs' own names; the index file of a
// series (listed first) last, once the files it names are in place.
void put_in_place(const Target& t) {
    const std::vector<std::string> finals = t.finals();
    for (auto name = finals.rbegin(); name != finals.rend(); ++name) {
        if (staged(*name) == *name) continue;
        std::error_code ec;
        std::filesystem::rename(staged(*name), *name, ec);
        if (ec) throw app::Failure(app::kBadInput, *name + ": cannot be written: " + ec.message());
    }
}

} // namespace

Model open_model(const std::string& name) {
    Model m;
    m.reader = results::open(name);
    m.h = results::read_header(m.reader);
    return m;
}

int convert(Model& m, const Options& opt) {
    // Ctrl-C or SIGTERM stops the conversion between steps; the partial
    // outputs are removed below like those of any failed conversion.
    const app::SignalWatch watch;
    Plan plan{opt, index_steps(m.reader), {}};
    plan.selected = select_steps(opt.steps, plan.steps);
    refuse_empty_choice(plan);
    std::unique_ptr<Target> t = opt.target->make(plan, m.h);
    refuse_clashes(plan, *t);
    const std::vector<std::string> created = new_outputs(*t);
    try {
        const int converted = run_target(m, plan, *t);
        put_in_place(*t);
        return converted;
    } catch (...) {
        // What was written stops short of the file's end: no output is
        // better than one that looks whole, and an earlier file of the
        // same name stays as it was.
        remove_files(created);
        remove_files(staged_names(*t));
        throw;
    }
}

} // namespace conv
