#include "solver/control/solver_run.hpp"

#include "common/app/failure.hpp"
#include "solver/control/analysis.hpp"
#include "solver/control/balance_step.hpp"
#include "solver/control/console_report.hpp"
#include "solver/control/input_check.hpp"
#include "solver/control/interruption.hpp"
#include "solver/control/listing.hpp"
#include "solver/control/observation_run.hpp"
#include "solver/control/previous_outputs.hpp"
#include "solver/control/run_files.hpp"
#include "solver/control/run_outcome.hpp"
#include "solver/control/singular.hpp"
#include "solver/control/start_up.hpp"
#include "solver/control/storage.hpp"
#include "solver/input/control_records.hpp"
#include "solver/input/elements.hpp"
#include "solver/linalg/band_store.hpp"
#include "solver/linalg/compressed_rows.hpp"
#include "solver/linalg/saved_copies.hpp"
#include "solver/linalg/solver_table.hpp"
#include "solver/linalg/threads.hpp"

#include <cstdio>
#include <filesystem>
#include <limits>
#include <new>
#include <optional>
#include <string>
#include <vector>

namespace seep {
namespace {

// Everything one run holds. Members go in reverse order, so the files are
// closed before the private folder that may hold them is removed.
struct Run {
    const RunOptions& o;
    app::PrivateFolder folder{"seepage_solver"};
    RunFiles files;
    PreviousOutputs previous;
    Channels ch;
    Model m;
    Work w;
    RunState rs;
    ConsoleReport report;
    obs::ObservationFile observe_file;
    std::optional<ObservationRun> observations;
    Storage needed; // the last storage requirement reported
    PoolOrigin pools;

    explicit Run(const RunOptions& options) : o(options), report(options.report, stdout) {}
};

constexpr long long kUnboundedPool = std::numeric_limits<long long>::max();

std::string words(long long n) {
    return std::to_string(n) + " words";
}

// Every pool a requirement exceeds, in words, and what to do about it.
std::string pool_fault(const Run& r, const Storage& s) {
    return "storage refused (MEMORY OVER): " + pool_shortage(s, r.pools.size) + "; " +
           pool_advice(s, r.pools) + "; the " + unpooled_solvers() +
           " solvers need no pools, and --check prints what every stage of the band solver needs";
}

long long storage_bytes(const Storage& s) {
    return 8 * (s.BS + s.BD) + 4 * s.IB;
}

// The storage report and its check; a refused check ends the run.
void check_storage(Run& r, const Storage& s) {
    report_storage(r.ch, s);
    if (!exceeds_pools(r.m.c, s)) return;
    write_memory_over(r.ch);
    throw app::Failure(app::kNoStorage, pool_fault(r, s));
}

void write_nsolv(Channels& ch, int NSOLV) {
    rec::write_free(ch.u20, {"  NSOLV = ", NSOLV});
}

// Counts the words of the equation store: the band's from its width (the
// band itself is allocated only once the final storage check has passed, as a
// corner number far beyond NUMNP makes the width absurd), or the compressed
// rows with the address database.
void size_equations(Run& r, const Storage& second) {
    Channels& ch = r.ch;
    const Model& m = r.m;
    Work& w = r.w;
    EquationStore& eq = w.eq;
    if (solver_entry(m.c.NSOLV).store == StoreKind::Band) {
        eq.NWK = band_words(m.mesh.NUMNP, m.mesh.MBAND);
        return;
    }
    const long long NWK = count_rows(eq, m.mesh, m.c.IPCGDB, w.db, ch.con);
    check_storage(r, column_storage(second, NWK));
    fill_columns(eq, m.mesh, m.c.IPCGDB, w.db, ch.con);
}

void allocate_band(Run& r) {
    try {
        setup_band(r.w.eq, r.m.mesh.NUMNP, r.m.mesh.MBAND);
    } catch (const std::bad_alloc&) {
        throw app::Failure(app::kNoStorage,
                           "out of memory: the band store of " + words(r.w.eq.NWK) + " (" +
                               std::to_string(8 * r.w.eq.NWK) +
                               " bytes) does not fit in this machine's memory (half band width " +
                               std::to_string(r.m.mesh.MBAND) + ", set by element " +
                               std::to_string(r.m.mesh.MBAND_ELEM) + ")");
    }
}

// The file list, the scratch files and the channels. The status files of an
// earlier run go first, so that nothing older can be taken for this run's.
void open_run(Run& r) {
    if (!r.o.check_only) clear_status_files(r.o);
    r.files = settle_files(r.o, r.folder);
    if (!r.o.check_only) r.previous.keep(kept_outputs(r.files));
    r.pools = size_pools(r.files, r.o, r.m.c);
    // A check reports what the pools must hold instead of refusing.
    if (r.o.check_only) r.m.c.POOLR = r.m.c.POOLD = r.m.c.POOLI = kUnboundedPool;
    r.w.copies = open_saved_copies(r.files.scratch[0], r.files.scratch[1], r.files.scratch[2], 0);
    open_channels(r.files, r.ch);
}

// A check writes its address database (a searching run's fort.55) privately.
void place_address_database(Run& r) {
    if (r.o.check_only && r.m.c.IPCGDB == 0) r.w.db.name = r.folder.file("fort.55");
}

// Control records, table sizes and the first storage report.
void read_controls(Run& r) {
    Controls& c = r.m.c;
    read_control_records(r.ch.u5, c);
    if (r.o.solver) c.NSOLV = *r.o.solver;
    if (r.o.storage_form) set_storage_form(c, *r.o.storage_form);
    if (r.o.picard_depth) c.picard_depth = *r.o.picard_depth;
    place_address_database(r);
    check_outer_disk(c.NUMNP, c.INCOR, r.ch.con);
    r.w.copies.INCOR = c.INCOR;
    open_console_unit(c.ICON, r.o.dialogue_console, r.ch);
    read_table_sizes(r.ch.u5, c);
    r.report.header(r.o, c);
    r.needed = first_storage(c);
    check_storage(r, r.needed);
}

// Element records, the equation store and the final storage report; a
// refused final check still closes the listing with the termination banner.
void set_up_equations(Run& r) {
    Controls& c = r.m.c;
    for (const std::string& note : read_elements(r.ch.u5, c, r.m.mesh, r.ch.u20, r.ch.u8))
        std::fprintf(stderr, "seepage_solver: warning: %s\n", note.c_str());
    write_nsolv(r.ch, c.NSOLV);
    const Storage second = second_storage(c, r.needed);
    r.needed = second;
    check_storage(r, second);
    size_equations(r, second);
    r.needed = final_storage(c, second, r.w.eq.NWK);
    report_storage(r.ch, r.needed);
    if (exceeds_pools(c, r.needed)) {
        write_memory_over(r.ch);
        write_normal_termination(r.ch);
        throw app::Failure(app::kNoStorage, pool_fault(r, r.needed));
    }
    if (solver_entry(c.NSOLV).store == StoreKind::Band && !r.o.check_only) allocate_band(r);
    write_pool_layout(r.ch, c, r.w.eq.NWK);
    report_outside_storage(r.ch, c, r.w.eq, r.w.solver);
}

// Closes every output so that the summary shows the sizes on disk.
std::vector<std::string> close_outputs(Run& r) {
    rec::close(r.ch.u8);
    rec::close(r.ch.u22);
    rec::close(r.ch.u110);
    rec::close(r.ch.u56);
    r.ch.u10 = results::Writer{};
    r.ch.balance.out.close();
    std::vector<std::string> files{r.files.listing, r.files.results};
    if (std::filesystem::exists(r.files.balance)) files.push_back(r.files.balance);
    for (const char* s : kStatusFiles) files.push_back(s);
    if (solver_entry(r.m.c.NSOLV).store == StoreKind::Rows && r.m.c.IPCGDB == 0)
        files.push_back(r.w.db.name);
    if (!r.o.work_list.empty())
        files.insert(files.end(), r.files.scratch.begin(), r.files.scratch.end());
    if (r.observations) {
        for (const std::string& f : r.observations->files()) files.push_back(f);
        r.report.closing_lines(r.observations->last_values());
    }
    return files;
}

int finish(Run& r, const Outcome& out) {
    const std::vector<std::string> files = close_outputs(r);
    if (out.status == 0) r.previous.discard();
    const std::string status =
        out.status == 0 ? "done" : "failed (exit status " + std::to_string(out.status) + ")";
    r.report.summary(files, cpu_seconds() - r.rs.cpu_start, describe_balance(balance_summary(r.w)),
                     status);
    if (out.status != 0) throw app::Failure(out.status, out.message);
    return 0;
}

int check_input(Run& r) {
    const CheckedModel checked = check_rest_of_input(r.ch, r.m, r.rs);
    const Outcome out = analysis_outcome(r.m, r.rs);
    if (out.status != 0) throw app::Failure(out.status, out.message);
    check_observations(r.observe_file, r.m);
    // A check that is stopped says nothing of the input.
    stop_if_interrupted(r.ch, "during the check of the input");
    if (!r.report.silent()) print_check_summary(stdout, r.m, r.w, r.needed, checked, r.pools);
    return 0;
}

// Read before anything is written, so that a faulty file leaves no output.
void read_observations(Run& r) {
    const std::string path = observation_file_for(r.o.input, r.o.observe);
    if (!path.empty()) r.observe_file = obs::read_observation_file(path);
}

int run(Run& r) {
    read_observations(r);
    open_run(r);
    read_controls(r);
    set_up_equations(r);
    if (r.o.check_only) return check_input(r);
    r.observations.emplace(r.observe_file, r.files.listing, r.ch.balance, &r.report);
    r.rs.observer = &*r.observations;
    stop_if_interrupted(r.ch, "before the analysis began");
    r.report.analysis_started();
    run_analysis(r.ch, r.m, r.w, r.rs);
    write_normal_termination(r.ch);
    return finish(r, analysis_outcome(r.m, r.rs));
}

// An interrupted run names the earlier outputs it has kept.
app::Failure with_kept_files(const app::Failure& f, const PreviousOutputs& previous) {
    if (f.status != app::kInterrupted && f.status != app::kTerminated) return f;
    if (previous.kept().empty()) return f;
    std::string s = f.what();
    s += "; the earlier run's outputs are kept as";
    for (const std::string& name : previous.kept()) s += " " + name;
    return app::Failure(f.status, s);
}

} // namespace

int run_solver(const RunOptions& o) {
    const InterruptWatch watch;
    use_threads(o.threads.value_or(default_threads()));
    Run r(o);
    r.rs.cpu_start = cpu_seconds();
    r.ch.con = o.dialogue_console ? rec::console_out() : rec::sink_out(0);
    r.ch.u20 = o.dialogue_console ? rec::console_out() : rec::sink_out(20);
    try {
        return run(r);
    } catch (const app::Failure& f) {
        r.report.close_line();
        throw with_kept_files(f, r.previous);
    } catch (const AnalysisError& e) {
        write_analysis_error(r.ch, e.what());
        write_status(r.ch, true);
        r.report.close_line();
        throw app::Failure(e.status, e.what());
    } catch (const rec::PlainStop&) {
        throw app::Failure(app::kNoStorage,
                           "the scratch-file copies (INCOR = 0) hold at most " +
                               std::to_string(NWSEG) +
                               " nodes and the model has NUMNP = " + std::to_string(r.m.c.NUMNP) +
                               "; set INCOR = 1 to keep the copies in memory");
    } catch (const std::bad_alloc&) {
        r.report.close_line();
        throw app::Failure(app::kNoStorage,
                           "out of memory: the model's storage requirement is " +
                               std::to_string(storage_bytes(r.needed)) +
                               " bytes and the machine could not give what the run asked for");
    } catch (...) {
        r.report.close_line();
        throw;
    }
}

} // namespace seep
