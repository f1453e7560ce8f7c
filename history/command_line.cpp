#include "history/command_line.hpp"

#include "common/app/command_line.hpp"

#include "common/app/exit_status.hpp"
#include "common/app/failure.hpp"

#include <CLI/CLI.hpp>

#include <filesystem>
#include <iostream>
#include <memory>
#include <string>
#include <vector>

namespace history {

namespace {

constexpr const char* kAbout =
    "history_extractor: time histories of total head, pressure head, discharge and velocity\n"
    "at chosen nodes and elements, taken from a results file of seepage_solver and written\n"
    "as CSV files (HTIME.CSV, PTIME.CSV, QTIME.csv, VTIME.csv; one per list that is not\n"
    "empty in the selection file). Without arguments the program asks its questions on the\n"
    "console instead and writes the files in the current folder.\n";

constexpr const char* kExample =
    "Example:\n"
    "  history_extractor runs/dam/RESULT.BIN --select dam.sel --dir histories\n"
    "reads runs/dam/RESULT.BIN and the node and element lists of dam.sel and writes\n"
    "histories/HTIME.CSV and the other files the lists ask for. Without --dir they go\n"
    "to runs/dam, the folder of the results file.\n"
    "\n"
    "Exit status: 0 done, 1 storage or memory, 2 bad input, usage error or file clash,\n"
    "5 internal error.";

// A name that is empty would only fail later as a missing file without a name.
std::string not_blank(const std::string& name) {
    return name.find_first_not_of(' ') == std::string::npos ? "the name is empty" : "";
}

// The CSV files are not written into a folder that a typing slip invented.
std::string existing_folder(const std::string& dir) {
    if (const std::string blank = not_blank(dir); !blank.empty()) return blank;
    return std::filesystem::is_directory(dir) ? "" : "there is no folder " + dir;
}

// The usage line shows the arguments as they are given, not "[OPTIONS]".
struct Usage : CLI::Formatter {
    std::string make_usage(const CLI::App*, std::string) const override {
        return "Usage: history_extractor RESULTS --select FILE [--dir DIR]\n";
    }
};

using app::usage_error;

// Checked after parsing, so that a mistyped option is named as such rather
// than reported as a missing argument.
void check_arguments(const Options& o) {
    if (o.results.empty()) usage_error("the results file (RESULTS) is missing");
    if (o.selection.empty()) usage_error("--select FILE is missing");
}

} // namespace

std::optional<Options> parse_command_line(int argc, const char* const* argv) {
    CLI::App cli(kAbout, "history_extractor");
    cli.formatter(std::make_shared<Usage>());
    cli.footer(kExample);
    cli.set_version_flag("--version", "history_extractor " SEEPLINE_VERSION);
    Options o;
    o.summary = true;
    cli.add_option("RESULTS", o.results, "results file written by seepage_solver")
        ->type_name("")
        ->check(not_blank);
    cli.add_option("--select", o.selection, "selection file: the steps kept and the lists")
        ->type_name("FILE")
        ->check(not_blank);
    cli.add_option("--dir", o.dir, "folder of the CSV files (default: the folder of RESULTS)")
        ->type_name("DIR")
        ->check(existing_folder);
    // --help or --version: printed, and the job is done.
    if (!app::parse_arguments(cli, argc, argv)) return std::nullopt;
    check_arguments(o);
    if (o.dir.empty()) o.dir = std::filesystem::path(o.results).parent_path().string();
    return o;
}

} // namespace history
