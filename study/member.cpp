/*
 * Runs one member in its own folder, and judges whether an earlier run of a member left usable
 * results. run_member clears the folder and writes the input data file, either a filled template
 * or a builder copy run through seepline_build. It then copies the work list, runs seepage_solver
 * (with an observation file when outputs are declared), and records status and seconds with
 * write_status. member_state reads that record back and demotes a status-0 member whose
 * observations table is missing, so gathering counts it as not run.
 */
#include "study/member.hpp"

#include "common/app/failure.hpp"
#include "common/vocabulary/output_files.hpp"
#include "study/builder_model.hpp"
#include "study/csv.hpp"
#include "study/member_status.hpp"
#include "study/observation_file.hpp"
#include "study/observations_table.hpp"
#include "study/process.hpp"
#include "study/programs.hpp"
#include "study/template_file.hpp"
#include "study/toml_table.hpp"

#include <filesystem>

namespace study {
namespace {

namespace fs = std::filesystem;

constexpr const char* kLog = "member.log"; // the member process's own output (kept)

// What an earlier, interrupted attempt left is removed; the log of this one stays.
void clear_folder(const std::string& dir) {
    // The member's own log survives a retry, while everything else from an interrupted attempt is
    // removed, so stale outputs cannot pass for this run's.
    fs::create_directories(dir);
    for (const fs::directory_entry& e : fs::directory_iterator(dir))
        if (e.path().filename() != kLog) fs::remove_all(e.path());
}

struct Step {
    bool ok = true;
    MemberStatus status;
};

Step ended(const Ended& e, bool timed_out, double limit, const std::string& program,
           const std::string& err) {
    Step s;
    // A step succeeds only with exit status 0 within the time limit; a timeout fails it whatever
    // the status.
    s.ok = e.status == 0 && !timed_out;
    s.status.status = e.status;
    const std::string reason =
        timed_out     ? program + " stopped at the time limit of " + csv_number(limit) + " s"
        : e.signalled ? program + " ended by signal " + std::to_string(e.status - 128)
                      : "";
    const std::string last = last_line(err);
    // The reason comes first, then the last line of the error log after "; ". Either one alone
    // stands by itself, and when both are empty the message is empty.
    s.status.message = reason.empty() ? last : last.empty() ? reason : reason + "; " + last;
    return s;
}

Step run_program(const std::string& dir, const std::vector<std::string>& argv,
                 const std::string& log_stem, double limit) {
    Command c{argv, dir + "/" + log_stem + ".out", dir + "/" + log_stem + ".err"};
    bool timed_out = false;
    const Ended e = run_process(c, limit, timed_out);
    // Messages name the program by its file name, not its full path.
    return ended(e, timed_out, limit, fs::path(argv[0]).filename().string(), c.stderr_path);
}

std::vector<bool> integer_flags(const Study& s) {
    std::vector<bool> flags;
    for (const Parameter& p : s.parameters) flags.push_back(p.integer);
    return flags;
}

} // namespace

bool write_member_input(const Study& s, const std::string& dir, const std::vector<double>& values,
                        MemberStatus& why) {
    const std::string input = dir + "/" + member_input_name(s);
    if (!s.model.template_path.empty()) {
        const Template t = read_template(s.model.template_path);
        std::vector<std::string> names;
        for (const Parameter& p : s.parameters) names.push_back(p.name);
        // A template member needs no external step, so this branch always succeeds and leaves why
        // untouched.
        write_whole_file(input, fill_template(t, names, values, integer_flags(s)));
        return true;
    }
    // The builder copy is written into the member folder under the builder file's own name, and
    // built into the same input path a template would fill.
    const std::string model = dir + "/" + fs::path(s.model.builder_path).filename().string();
    write_whole_file(model, builder_copy(s, values));
    const Step built = run_program(dir, {sibling_program("seepline_build"), model, "-o", input},
                                   "build", s.model.time_limit);
    why = built.status;
    return built.ok;
}

std::string write_observation_file(const Study& s, const std::string& dir) {
    const std::string observe = dir + "/" + study_observation_file();
    // For builder models, the solver is also given the observation file that the build writes
    // beside the input, named from the input's stem; for templates, an empty path is passed.
    const std::string built = dir + "/" + fs::path(member_input_name(s)).stem().string() +
                              std::string(vocabulary::output_files::observation_file);
    write_whole_file(observe, observation_file_text(s, s.model.builder_path.empty() ? "" : built));
    return observe;
}

namespace {

std::vector<std::string> solver_command(const Study& s, const std::string& dir) {
    std::vector<std::string> argv = {sibling_program("seepage_solver"),
                                     dir + "/" + member_input_name(s), "--dir", dir, "-q"};
    if (!s.outputs.empty()) argv.insert(argv.end(), {"--observe", write_observation_file(s, dir)});
    if (!s.model.solver.empty()) argv.insert(argv.end(), {"--solver", s.model.solver});
    if (!s.model.storage.empty()) argv.insert(argv.end(), {"--storage", s.model.storage});
    return argv;
}

} // namespace

std::string member_input_name(const Study& s) {
    return model_stem(s) + ".DAT";
}

std::string study_observation_file() {
    return "study" + std::string(vocabulary::output_files::observation_file);
}

std::string member_observations_name(const Study& s) {
    return model_stem(s) + std::string(vocabulary::output_files::observations);
}

// Puts s.parameters in the members table's column order, so index j means the same parameter in
// both. A column with no declared parameter gets a default one carrying only its name, and a
// duplicated declaration resolves to the last.
void align_parameters(Study& s, const MemberTable& t) {
    std::vector<Parameter> ordered;
    for (const std::string& name : t.names) {
        Parameter p;
        p.name = name;
        for (const Parameter& declared : s.parameters)
            if (declared.name == name) p = declared;
        ordered.push_back(p);
    }
    s.parameters = ordered;
}

namespace {

bool has_observations(const Study& s, const std::string& dir) {
    ObservationsTable table;
    // A study without outputs needs no table, so it always passes.
    return s.outputs.empty() || read_observations(dir + "/" + member_observations_name(s), table);
}

} // namespace

MemberStatus member_state(const Study& s, const std::string& dir) {
    MemberStatus st = read_status(dir);
    // A status of 0 without a readable table is treated as unfinished and the damage is noted, so
    // gathering counts the member as not run.
    if (st.finished && st.status == 0 && !has_observations(s, dir)) {
        st.finished = false;
        st.damage = "its observations table " + member_observations_name(s) +
                    " is missing or holds no step, though its status is 0";
    }
    return st;
}

MemberStatus run_member(const Study& s, const StudyFolder& f, const MemberTable& t,
                        long long index) {
    const long long count = static_cast<long long>(t.rows.size());
    // Members are numbered from 1 to the row count; any other index is refused as bad input.
    if (index < 1 || index > count)
        throw app::Failure(app::kBadInput, "--index " + std::to_string(index) +
                                               " is not a member of " + f.members_csv() + " (1-" +
                                               std::to_string(count) + ")");
    const std::string dir = f.member(index, count);
    clear_folder(dir);
    const double start = seconds_now();
    Step step;
    // If writing the input fails, the solver is skipped and the build's status is what gets
    // recorded.
    step.ok = write_member_input(s, dir, t.rows[static_cast<std::size_t>(index - 1)], step.status);
    if (step.ok) {
        if (!s.model.work_list.empty())
            fs::copy_file(s.model.work_list, dir + "/WORK.LST",
                          fs::copy_options::overwrite_existing);
        // The solver's step replaces the build's, so the recorded status is the solver's.
        step = run_program(dir, solver_command(s, dir), "solver", s.model.time_limit);
        if (step.ok && !has_observations(s, dir)) {
            step.ok = false;
            // Status 0 with no table is recorded as an internal error, so the member is not
            // mistaken for done.
            step.status.status = app::kInternalError;
            step.status.message = "seepage_solver ended with status 0 but wrote no observations "
                                  "table " +
                                  member_observations_name(s);
        }
    }
    // finished is set however the steps went, so a failed member is recorded as finished with its
    // nonzero status, and gathering reports it as failed rather than not run.
    step.status.finished = true;
    step.status.seconds = seconds_now() - start;
    write_status(dir, step.status);
    return step.status;
}

} // namespace study
