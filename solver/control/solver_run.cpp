#include "solver/control/solver_run.hpp"

#include "solver/control/analysis.hpp"
#include "solver/control/listing.hpp"
#include "solver/control/singular.hpp"
#include "solver/control/start_up.hpp"
#include "solver/control/storage.hpp"
#include "solver/input/control_records.hpp"
#include "solver/input/elements.hpp"
#include "solver/linalg/band_store.hpp"
#include "solver/linalg/compressed_rows.hpp"
#include "solver/linalg/saved_copies.hpp"
#include "solver/linalg/solver_table.hpp"

namespace seep {
namespace {

// Exit status of a run that ran out of pool storage.
constexpr int kMemoryOverStatus = 1;

bool check_storage(Channels& ch, const Controls& c, const Storage& s) {
    report_storage(ch, s);
    if (!exceeds_pools(c, s)) return true;
    write_memory_over(ch);
    return false;
}

void write_nsolv(Channels& ch, int NSOLV) {
    rec::write_free(ch.u20, {"  NSOLV = ", NSOLV});
}

// Counts the words of the equation store: the band's from its width (the
// band itself is allocated only once the final storage check has passed, as a
// corner number far beyond NUMNP makes the width absurd), or the compressed
// rows with the address database; returns false when the column indices do
// not fit.
bool size_equations(Channels& ch, const Model& m, const Storage& second, Work& w) {
    EquationStore& eq = w.eq;
    if (solver_entry(m.c.NSOLV).store == StoreKind::Band) {
        eq.NWK = band_words(m.mesh.NUMNP, m.mesh.MBAND);
        return true;
    }
    const long long NWK = count_rows(eq, m.mesh, m.c.IPCGDB, w.db, ch.con);
    if (!check_storage(ch, m.c, column_storage(second, NWK))) return false;
    fill_columns(eq, m.mesh, m.c.IPCGDB, w.db, ch.con);
    return true;
}

int run(rec::InFile& answers, Channels& ch, Model& m, Work& w, RunState& rs) {
    write_banner(ch.con);
    std::string input, output;
    ask_file_names(ch.con, answers, input, output);
    const FileList list = read_file_list("WORK.LST");
    size_pools(list, m.c);
    w.copies = open_saved_copies(list.scratch[0], list.scratch[1], list.scratch[2], 0);
    open_channels(list, input, output, ch);
    read_control_records(ch.u5, m.c);
    check_outer_disk(m.c.NUMNP, m.c.INCOR, ch.con);
    w.copies.INCOR = m.c.INCOR;
    open_console_unit(m.c.ICON, ch);
    read_table_sizes(ch.u5, m.c);
    const Storage first = first_storage(m.c);
    if (!check_storage(ch, m.c, first)) return kMemoryOverStatus;
    read_elements(ch.u5, m.c, m.mesh, ch.u20, ch.u8);
    write_nsolv(ch, m.c.NSOLV);
    const Storage second = second_storage(m.c, first);
    if (!check_storage(ch, m.c, second)) return kMemoryOverStatus;
    if (!size_equations(ch, m, second, w)) return kMemoryOverStatus;
    if (!check_storage(ch, m.c, final_storage(m.c, second, w.eq.NWK))) {
        write_normal_termination(ch);
        return kMemoryOverStatus;
    }
    if (solver_entry(m.c.NSOLV).store == StoreKind::Band)
        setup_band(w.eq, m.mesh.NUMNP, m.mesh.MBAND);
    write_pool_layout(ch, m.c, w.eq.NWK);
    report_outside_storage(ch, m.c, w.eq, w.solver);
    run_analysis(ch, m, w, rs);
    write_normal_termination(ch);
    return 0;
}

} // namespace

int run_solver(rec::InFile& answers) {
    RunState rs;
    rs.cpu_start = cpu_seconds();
    Channels ch;
    ch.con = rec::console_out();
    ch.u20 = rec::console_out();
    Model m;
    Work w;
    try {
        return run(answers, ch, m, w, rs);
    } catch (const AnalysisError& e) {
        write_analysis_error(ch, e.what());
        write_status(ch, true);
        throw;
    }
}

} // namespace seep
