/*
 * Parses result_converter's arguments with CLI11 into an Arguments record and turns them into the
 * conversion Options with usage checks. It then opens the results file, converts, and prints a
 * one-line summary. options_of runs before open_model, so a bad option ends the run before the
 * results file is read.
 */
#include "converter/command_line.hpp"

#include "common/app/command_line.hpp"

#include "common/app/exit_status.hpp"
#include "common/app/failure.hpp"
#include "converter/driver.hpp"
#include "converter/target_table.hpp"

#include <CLI/CLI.hpp>

#include <cstdio>
#include <filesystem>
#include <string>

namespace conv {

namespace {

constexpr const char* kProgram = "result_converter";
constexpr const char* kVersion = "result_converter (SEEPLINE) 1.0.0";

constexpr const char* kExample = R"(
Example:
  result_converter RESULTS.BIN --to vtu --step all --input COLUMN.DAT -o column
    writes column.pvd and one column_<n>.vtu per step (n counts the steps of
    the file, with water content, saturation and relative conductivity from
    COLUMN.DAT's tables); open column.pvd in ParaView.

--step: 'all' (default), 'last', or step numbers separated by commas; a step
number selects every step of the file with that number (steady steps are 0).
Exit status: 0 done, 1 storage, 2 bad input or usage or file clash, 5 internal.)";

// Raw option strings; the initial values are what an omitted option means: every step and pressure
// heads.
struct Arguments {
    std::string results, to, output, step = "all", heads = "pressure", points, input;
    bool yes = false;
};

void define(CLI::App& cli, Arguments& a) {
    cli.add_option("RESULTS", a.results, "results file written by seepage_solver")->required();
    cli.add_option("--to", a.to, "target: " + target_names())->required();
    cli.add_option("-o,--output", a.output,
                   "output file (default: the results file's name with the target's ending)");
    cli.add_option("--step", a.step, "steps to convert: all, last, or N[,N...]");
    cli.add_option("--heads", a.heads, "restart data: pressure or total heads")
        ->check(CLI::IsMember({"pressure", "total"}));
    cli.add_option("--points", a.points, "point file (required by --to points)");
    cli.add_option("--input", a.input,
                   "input data file of the run: adds moisture fields (--to vtu only)");
    cli.add_flag("--yes", a.yes, "accepted for scripts; the model is never confirmed here");
    cli.set_version_flag("--version", kVersion);
    cli.footer(kExample);
}

// The results file's directory and stem with the target's suffix, e.g. runs/RESULTS.BIN with a
// suffix of .vtu gives runs/RESULTS.vtu.
std::string default_output(const std::string& results, const TargetKind& t) {
    std::filesystem::path p(results);
    return (p.parent_path() / p.stem()).string() + std::string(t.suffix);
}

Options options_of(const Arguments& a) {
    Options opt;
    opt.results = a.results;
    opt.target = target_by_name(a.to);
    if (!opt.target) app::usage_error("--to: '" + a.to + "' is not one of " + target_names());
    opt.output = a.output.empty() ? default_output(a.results, *opt.target) : a.output;
    // A step text that parse_step_choice rejects with app::Failure is reported as a usage error
    // instead.
    try {
        opt.steps = parse_step_choice(a.step);
    } catch (const app::Failure& f) {
        app::usage_error(f.what());
    }
    // Any --heads other than total means pressure; CLI::IsMember has already limited it to these
    // two words.
    opt.IHEAD = a.heads == "total" ? 1 : 0;
    opt.points = a.points;
    // The target's questions bits say what it takes: a point file is then required, and --input is
    // refused unless the target takes input data.
    if ((opt.target->questions & kPointFile) && a.points.empty())
        app::usage_error("--to " + a.to + " needs --points FILE");
    opt.input_data = a.input;
    if (!a.input.empty() && !(opt.target->questions & kInputData))
        app::usage_error("--input is used by --to vtu only");
    return opt;
}

} // namespace

int run_command_line(int argc, char** argv) {
    CLI::App cli("Turns a results file of seepage_solver into the input of a post-processor.",
                 kProgram);
    Arguments a;
    define(cli, a);
    // A false return from parse_arguments ends the run at once with the done status, before any
    // option is checked.
    if (!app::parse_arguments(cli, argc, argv)) return app::kDone;
    const Options opt = options_of(a);
    Model m = open_model(opt.results);
    const int converted = convert(m, opt);
    // The count is of the selected steps that were converted; one step prints "step", any other
    // count "steps".
    std::printf("%s: %s output %s, %d step%s converted\n", kProgram,
                std::string(opt.target->name).c_str(), opt.output.c_str(), converted,
                converted == 1 ? "" : "s");
    return app::kDone;
}

} // namespace conv
