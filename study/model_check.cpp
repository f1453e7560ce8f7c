/*
 * Checks a study's model before any member is written. check_model either formats every member's
 * value into its template marker's width, or hands a builder model to check_builder_keys.
 * check_outputs builds member 1 in a ScratchFolder and runs the solver's check through
 * solver_check three ways: first with no outputs, then with all of them, then, if that fails, with
 * one output at a time to find the one to blame. A refusal is reported through fail_at or
 * refuse_member_input, not returned.
 */
#include "study/model_check.hpp"

#include "common/app/failure.hpp"
#include "study/builder_model.hpp"
#include "study/csv.hpp"
#include "study/input_blame.hpp"
#include "study/member.hpp"
#include "study/process.hpp"
#include "study/programs.hpp"
#include "study/template_file.hpp"
#include "study/toml_table.hpp"

#include <filesystem>
#include <unistd.h>

namespace study {
namespace {

namespace fs = std::filesystem;

void check_template_values(const Study& s, const MemberTable& t) {
    const Template tpl = read_template(s.model.template_path);
    check_markers(tpl, s);
    for (const Marker& m : tpl.markers) {
        // Looks up the members.csv column named by the marker. A marker with no such column is
        // skipped. `j` indexes s.parameters as well as each row, so the parameters must be in the
        // column order.
        std::size_t j = 0;
        while (j < t.names.size() && t.names[j] != m.name) ++j;
        if (j == t.names.size()) continue;
        for (std::size_t row = 0; row < t.rows.size(); ++row) {
            std::string text;
            // Every row is tried, so the message names the first member (row + 1) whose value
            // overflows. For example, a marker at column 11 with width 5 is reported as "columns
            // 11-15".
            if (!format_in_width(t.rows[row][j], m.width, s.parameters[j].integer, text))
                fail_at(tpl.path, m.line,
                        "columns " + std::to_string(m.column) + "-" +
                            std::to_string(m.column + m.width - 1),
                        "the value " + csv_number(t.rows[row][j]) + " of ~" + m.name +
                            "~ (member " + std::to_string(row + 1) +
                            ") does not fit in its width of " + std::to_string(m.width) +
                            " columns");
        }
    }
}

// A private folder, removed with everything in it when the check ends.
struct ScratchFolder {
    std::string path;
    ScratchFolder() {
        // mkdtemp replaces the six X's in the writable buffer with a unique name and creates the
        // folder.
        std::string pattern = (fs::temp_directory_path() / "seepline_study.XXXXXX").string();
        if (!mkdtemp(pattern.data()))
            throw app::Failure(app::kNoStorage, "cannot make a temporary folder");
        path = pattern;
    }
    // Runs however check_outputs is left, including by an exception, and ignores removal errors.
    ~ScratchFolder() {
        std::error_code ec;
        fs::remove_all(path, ec);
    }
    // Copying is deleted so that two objects never remove the same folder.
    ScratchFolder(const ScratchFolder&) = delete;
    ScratchFolder& operator=(const ScratchFolder&) = delete;
};

// The solver's verdict on the observation file of `s`; "" when accepted.
std::string solver_check(const Study& s, const std::string& dir) {
    // The observation file is written only when there are outputs; an empty name then also means
    // no --observe.
    const std::string observe = s.outputs.empty() ? "" : write_observation_file(s, dir);
    // The solver's error output goes to check.err in the scratch folder, so its last line can
    // become the verdict.
    Command c{{sibling_program("seepage_solver"), "--check", "-q"}, "", dir + "/check.err"};
    if (!observe.empty()) c.argv.insert(c.argv.end(), {"--observe", observe});
    c.argv.push_back(dir + "/" + member_input_name(s));
    bool timed_out = false;
    const Ended e = run_process(c, 0.0, timed_out);
    if (e.status == 0) return "";
    std::string last = last_line(c.stderr_path);
    // Every occurrence of the temporary file's path is replaced by a fixed phrase. The
    // !observe.empty() guard stops find("") from matching at 0 forever.
    for (std::size_t at = last.find(observe); !observe.empty() && at != std::string::npos;
         at = last.find(observe))
        last.replace(at, observe.size(), "the member's observation file");
    // If the error output has no non-blank line, only the exit status is left to report.
    return last.empty() ? "the solver's check ended with status " + std::to_string(e.status) : last;
}

} // namespace

void check_model(const Study& s, const MemberTable& t) {
    if (!s.model.template_path.empty())
        check_template_values(s, t);
    else
        check_builder_keys(s);
}

void check_outputs(const Study& s, const MemberTable& t) {
    // With no members there is nothing to build or check.
    if (t.rows.empty()) return;
    ScratchFolder scratch;
    MemberStatus built;
    // Member 1's values are the first row of the table.
    if (!write_member_input(s, scratch.path, t.rows[0], built))
        fail_at(s.path, 0, "model", "member 1 could not be built: " + built.message);
    // The input data file on its own first: a value its field cannot hold is
    // the template's (or the model's) fault, not the first output's.
    Study bare = s;
    // Checking a copy with no outputs separates faults of the input data file from faults of the
    // outputs.
    bare.outputs.clear();
    if (const std::string deck = solver_check(bare, scratch.path); !deck.empty())
        refuse_member_input(s, t, scratch.path + "/" + member_input_name(s), deck);
    if (s.outputs.empty()) return;
    const std::string verdict = solver_check(s, scratch.path);
    if (verdict.empty()) return;
    for (const Output& o : s.outputs) {
        Study one = s;
        one.outputs = {o};
        const std::string alone = solver_check(one, scratch.path);
        if (!alone.empty()) fail_at(s.path, o.line, "outputs." + o.name, alone);
    }
    fail_at(s.path, 0, "outputs", verdict);
}

} // namespace study
