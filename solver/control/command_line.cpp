/*
 * Turns the command line into RunOptions. CLI11 fills the raw strings of Typed. to_options checks
 * the choices, makes every typed path absolute from the current folder, picks WORK.LST beside
 * INPUT when it exists and --work is absent, and then calls enter_output_folder. That last step
 * fills in the default listing and results names, creates the output folder and makes it the
 * current folder. The paths must be made absolute before that change of folder, and check_only
 * must be set before it is read.
 */
#include "solver/control/command_line.hpp"

#include "common/app/command_line.hpp"

#include "common/app/failure.hpp"
#include "solver/control/picard_choice.hpp"
#include "solver/control/solver_names.hpp"
#include "solver/input/value_ranges.hpp"

#include <CLI/CLI.hpp>

#include <array>
#include <cctype>
#include <filesystem>
#include <iostream>
#include <string>
#include <system_error>
#include <vector>

namespace seep {
namespace {

namespace fs = std::filesystem;

// The help text's footer, shown after the option list; it states the naming rules that
// listing_name, to_options and enter_output_folder apply.
const char* const kFooter = R"(Files:
  The listing is DIR/<INPUT stem>.PRN for an upper-case extension such as .DAT,
  otherwise DIR/<INPUT stem>.prn. The file list is WORK.LST beside INPUT when it
  exists; without one the scratch files go to a private temporary folder and
  the results file is DIR/<INPUT stem>.bin. Relative names inside the file list
  are taken from DIR; POSTOUT.TXT, fort.110 and fort.56 are written there too.
  Paths typed on the command line are taken from the current folder.

Example:
  seepage_solver examples/earth_dam/DAM.DAT --dir out/dam --solver pcg
    reads DAM.DAT and examples/earth_dam/WORK.LST, writes out/dam/DAM.PRN, the
    results file named in WORK.LST and the status files in out/dam.

Exit status: 0 done, 1 storage refused or memory exhausted, 2 bad input or
usage, 3 last step accepted unconverged, 4 analysis stalled, 5 internal error,
6 steady step unconverged, 7 singular system; a stop code gives its low byte
(15 for 9999, 231 for 999, 87 for 1111).)";

std::string solver_list() {
    std::string s;
    // Joins the names with "|": names a and b give "a|b".
    for (const SolverName& n : solver_names()) s += (s.empty() ? "" : "|") + std::string(n.name);
    return s;
}

// The listing's extension follows the case of the input's.
std::string listing_name(const fs::path& input) {
    // DAM.DAT gives DAM.PRN. dam.dat, Dam.Dat or a file with no extension give a .prn name,
    // because upper case counts only with no lower case present.
    const std::string ext = input.extension().string();
    bool upper = false, lower = false;
    for (char ch : ext) {
        upper = upper || std::isupper(static_cast<unsigned char>(ch));
        lower = lower || std::islower(static_cast<unsigned char>(ch));
    }
    return input.stem().string() + (upper && !lower ? ".PRN" : ".prn");
}

// Raw option values; an empty string or empty vector means the option was not given.
struct Typed {
    std::string input, listing, work, results, dir, solver, storage, picard, threads, observe;
    std::vector<long long> pools;
    bool check = false, quiet = false, verbose = false, progress = false;
};

void add_options(CLI::App& cli, Typed& t) {
    cli.add_option("INPUT", t.input, "input data file")->required();
    cli.add_option("-o,--output", t.listing, "listing (output list file)")->type_name("LISTING");
    cli.add_option("--work", t.work, "file list (default: WORK.LST beside INPUT)")
        ->type_name("FILE");
    cli.add_option("--results", t.results, "results file, instead of the file list's line 4")
        ->type_name("FILE");
    cli.add_option("--dir", t.dir, "folder for every output (default: the folder of INPUT)")
        ->type_name("DIR");
    cli.add_option("--observe", t.observe,
                   "observation file (default: <INPUT stem>.observe.toml beside INPUT)")
        ->type_name("FILE");
    cli.add_flag("--check", t.check,
                 "read and check the whole input, print a summary, write "
                 "nothing");
    CLI::Option* quiet = cli.add_flag("-q,--quiet", t.quiet, "print errors only");
    cli.add_flag("-v,--verbose", t.verbose, "also print the dialogue's console lines")
        ->excludes(quiet);
    cli.add_flag("--progress", t.progress, "one live progress line on a terminal");
    cli.add_option("--solver", t.solver, "linear solver, instead of NSOLV of the input")
        ->type_name(solver_list());
    cli.add_option("--storage", t.storage, "form of the storage check")
        ->type_name("capacity|conservative");
    cli.add_option("--pools", t.pools,
                   "sizes of the band solver's three work pools in words, instead of lines 12-14 "
                   "of the file list (0: the default)")
        ->type_name("POOLR,POOLD,POOLI")
        ->delimiter(',')
        ->expected(3);
    cli.add_option("--picard", t.picard,
                   "nonlinear iteration, instead of the control records' choice (anderson "
                   "combines the last DEPTH passes, 3 if not given)")
        ->type_name("plain|anderson[:DEPTH]");
    cli.add_option("--threads", t.threads,
                   "threads of the numerical libraries (default: the cores the process may use)")
        ->type_name("N");
}

using app::usage_error;

std::array<long long, 3> pool_sizes(const std::vector<long long>& typed) {
    static const char* const kNames[3] = {"POOLR", "POOLD", "POOLI"};
    std::array<long long, 3> sizes{};
    for (std::size_t k = 0; k < 3; ++k) {
        const ValueRange& r = value_range(kNames[k]);
        // Each size is checked against the range registered under its name, compared as a double.
        if (!in_range(r, static_cast<double>(typed.at(k))))
            usage_error("--pools: " + std::string(kNames[k]) + " = " + std::to_string(typed[k]) +
                        " is outside its allowed range: " + r.allowed);
        sizes[k] = typed[k];
    }
    return sizes;
}

void take_choices(const Typed& t, RunOptions& o) {
    // Each option overrides the input's choice only when typed; a bad value ends through
    // usage_error.
    if (!t.solver.empty()) {
        const std::optional<SolverName> s = find_solver(t.solver);
        if (!s) usage_error("--solver: '" + t.solver + "' is not one of " + solver_list());
        o.solver = s->NSOLV;
    }
    if (!t.storage.empty()) {
        const std::optional<int> form = find_storage_form(t.storage);
        if (!form) usage_error("--storage: '" + t.storage + "' is not capacity or conservative");
        o.storage_form = *form;
    }
    if (!t.pools.empty()) o.pools = pool_sizes(t.pools);
    if (!t.picard.empty()) {
        o.picard_depth = parse_picard(t.picard);
        if (!o.picard_depth)
            usage_error("--picard: '" + t.picard + "' is not plain, anderson or anderson:DEPTH " +
                        "with DEPTH from 1 to 10");
    }
    if (!t.threads.empty()) {
        o.threads = parse_threads(t.threads);
        if (!o.threads) usage_error("--threads: '" + t.threads + "' is not a count from 1 to 1024");
    }
    o.check_only = t.check;
    o.dialogue_console = t.verbose;
    // --quiet wins over --progress: given both, nothing is reported.
    o.report = t.quiet ? Report::None : t.progress ? Report::Progress : Report::Lines;
}

std::string absolute(const std::string& path) {
    // An empty path stays empty so "not given" survives; any other path is resolved against the
    // current folder and normalized.
    if (path.empty()) return {};
    return fs::absolute(path).lexically_normal().string();
}

RunOptions to_options(const Typed& t) {
    RunOptions o;
    // take_choices runs first, so check_only is known before enter_output_folder decides whether
    // to create the folder.
    take_choices(t, o);
    o.input = absolute(t.input);
    if (!fs::is_regular_file(o.input)) usage_error("INPUT: no file '" + t.input + "'");
    o.listing = absolute(t.listing);
    o.results = absolute(t.results);
    o.work_list = absolute(t.work);
    o.observe = absolute(t.observe);
    if (!o.observe.empty() && !fs::is_regular_file(o.observe))
        usage_error("--observe: no file '" + t.observe + "'");
    const fs::path beside = fs::path(o.input).parent_path() / "WORK.LST";
    if (o.work_list.empty() && fs::exists(beside)) o.work_list = beside.string();
    // Without --dir, the outputs go to the folder of INPUT.
    enter_output_folder(o, t.dir.empty() ? fs::path(o.input).parent_path().string() : t.dir);
    return o;
}

} // namespace

void enter_output_folder(RunOptions& o, const std::string& dir) {
    const fs::path folder = fs::absolute(dir).lexically_normal();
    if (o.listing.empty()) o.listing = (folder / listing_name(o.input)).string();
    // The .bin default is used only when neither a file list nor --results names the results file.
    if (o.work_list.empty() && o.results.empty())
        o.results = (folder / (fs::path(o.input).stem().string() + ".bin")).string();
    // A check writes nothing, not even a new output folder.
    if (o.check_only && !fs::is_directory(folder)) return;
    std::error_code ec;
    fs::create_directories(folder, ec);
    // After this, relative names inside the file list resolve from the output folder.
    fs::current_path(folder, ec);
    if (ec)
        usage_error("--dir: cannot use '" + dir + "' as the output folder (" + ec.message() + ")");
}

std::optional<RunOptions> parse_command_line(int argc, const char* const* argv) {
    CLI::App cli{"Two-dimensional finite-element seepage analysis of INPUT.", "seepage_solver"};
    cli.set_version_flag("--version", std::string("seepage_solver ") + SEEPLINE_VERSION);
    cli.footer(kFooter);
    Typed t;
    add_options(cli, t);
    // No options are returned when app::parse_arguments reports that no run should follow.
    if (!app::parse_arguments(cli, argc, argv)) return std::nullopt;
    return to_options(t);
}

} // namespace seep
