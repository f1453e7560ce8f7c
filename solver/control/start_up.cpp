/*
 * Sets up a solver run's console, pools and channels. write_banner and ask_file_names write fixed
 * layouts to the console channel; ask_file_names reads each name back through read_name, which
 * turns an ended or blank answer into an app::Failure with kBadInput. size_pools range-checks the
 * file-list pool sizes unless --pools gave them, raises each pool to its floor and records where
 * the sizes came from. open_channels opens the input, listing, results and status units, or sinks
 * when no listing is named. open_console_unit later chooses unit 20 from ICON.
 */
#include "solver/control/start_up.hpp"

#include "common/app/failure.hpp"
#include "common/app/work_list.hpp"
#include "solver/input/value_ranges.hpp"

#include <algorithm>
#include <filesystem>
#include <optional>

namespace seep {
namespace {

// A typed name is taken whole, with its folders, whatever its length; only
// blanks around it are dropped.
std::string read_name(rec::InFile& in, const char* what) {
    const std::optional<std::string> line = rec::read_line(in);
    if (!line)
        throw app::Failure(app::kBadInput,
                           std::string("no ") + what + " was typed: the console input ended");
    // An answer made only of blanks trims to an empty name and is refused.
    std::string name = app::trim_name(*line);
    if (name.empty()) throw app::Failure(app::kBadInput, std::string("the ") + what + " is blank");
    return name;
}

} // namespace

void write_banner(rec::OutChannel& con) {
    // The layout is parsed once, on the first call, and kept in a function-local static; the
    // prompt layouts below work the same way.
    static const rec::Layout kBanner =
        rec::parse_layout(R"(" ****************************************************************" /)"
                          R"(" *                                                              *" /)"
                          R"(" *   SEEPLINE  seepage_solver                                   *" /)"
                          R"(" *   Two-dimensional finite-element analysis of groundwater     *" /)"
                          R"(" *   seepage through saturated and unsaturated soil             *" /)"
                          R"(" *                                                              *" /)"
                          R"(" *   Version 1.0  (2026)                                        *" /)"
                          R"(" *     1.0  steady and transient, confined and unconfined flow, *" /)"
                          R"(" *          band Gauss elimination and diagonal PCG solvers     *" /)"
                          R"(" *                                                              *" /)"
                          R"(" ****************************************************************")");
    rec::write(con, kBanner, {});
}

void ask_file_names(rec::OutChannel& con, rec::InFile& answers, std::string& input,
                    std::string& output) {
    static const rec::Layout kInputPrompt =
        rec::parse_layout(R"(/ / "== INPUT DATA FILE NAME [ EX. B:DATA1.DAT ] ====> ")");
    static const rec::Layout kOutputPrompt =
        rec::parse_layout(R"(/ / "===    OUTPUT FILE NAME [ EX. C:KAV1.PRN  ] ====> ")");
    rec::write(con, kInputPrompt, {});
    input = read_name(answers, "input data file name");
    rec::write(con, kOutputPrompt, {});
    output = read_name(answers, "output file name");
}

PoolOrigin size_pools(const RunFiles& f, const RunOptions& o, Controls& c) {
    static const char* const kNames[3] = {"POOLR", "POOLD", "POOLI"};
    PoolOrigin origin;
    origin.work_list = o.work_list;
    origin.line = f.pool_line;
    // option records whether --pools was given, which decides whether pool_advice points at the
    // command line or at the file-list lines.
    origin.option = o.pools.has_value();
    for (int k = 0; k < 3; ++k) {
        const ValueRange& r = value_range(kNames[k]);
        // The file-list sizes are range-checked only when --pools is absent; the message names the
        // work list and the line that holds the offending pool.
        if (!o.pools && !in_range(r, static_cast<double>(f.pool[k])))
            throw rec::InputError(o.work_list + " line " + std::to_string(f.pool_line[k]) + ": " +
                                  kNames[k] + " = " + std::to_string(f.pool[k]) +
                                  " is outside its allowed range: " + r.allowed);
    }
    // --pools wins over the file list. Each pool is then raised to its floor, so a POOLD of
    // 1000000 becomes 2500000 and a POOLR of 0 becomes 1500000.
    const std::array<long long, 3>& pool = o.pools ? *o.pools : f.pool;
    c.POOLR = std::max(pool[0], 1500000LL);
    c.POOLD = std::max(pool[1], 2500000LL);
    c.POOLI = std::max(pool[2], 1500000LL);
    // size holds the raised values, so later messages compare requirements with what the pools
    // actually hold.
    origin.size = {c.POOLR, c.POOLD, c.POOLI};
    return origin;
}

void open_channels(const RunFiles& f, Channels& ch) {
    // A check writes nothing: the listing and the status files are sinks,
    // the results file a private one.
    const bool sinks = f.listing.empty();
    ch.u5 = rec::open_in(f.input);
    // An empty listing name marks a check: units 8, 22, 56 and 110 become numbered sinks, while
    // unit 10 is still created at f.results.
    ch.u8 = sinks ? rec::sink_out(8) : rec::open_out(8, f.listing);
    ch.u10 = results::create(f.results);
    ch.u22 = sinks ? rec::sink_out(22) : rec::open_out(22, kStatusFiles[0]);
    ch.u110 = sinks ? rec::sink_out(110) : rec::unnamed_out(110);
    ch.u56 = sinks ? rec::sink_out(56) : rec::unnamed_out(56);
    // The balance file is written from the first completed step on; one left
    // by an earlier run must not pass for this run's.
    ch.balance.path = f.balance;
    // The error_code absorbs a failed removal, including the case where no old balance file
    // exists, so neither case stops the run.
    std::error_code ec;
    if (!f.balance.empty()) std::filesystem::remove(f.balance, ec);
}

void open_console_unit(int ICON, bool shown, Channels& ch) {
    // The console is used only when ICON is 0 and the lines are shown; any other ICON, or unshown
    // lines, gives sink 20.
    ch.u20 = ICON == 0 && shown ? rec::console_out() : rec::sink_out(20);
}

} // namespace seep
