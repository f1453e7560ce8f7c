/*
 * Reads the rest of the input in the same order as a run, then prints a summary of the model
 * instead of solving it. A bad node record throws, and a mesh error ends the reading early through
 * rs.end. Otherwise every stage-change block is read and counted. print_check_summary then reports
 * that count together with the storage needs, the pool shortages and the print-out times.
 */
#include "solver/control/input_check.hpp"

#include "common/app/failure.hpp"

#include "solver/control/solver_names.hpp"
#include "solver/input/mesh_check.hpp"
#include "solver/input/stage_change.hpp"
#include "solver/linalg/solver_table.hpp"

#include <string>

namespace seep {
namespace {

const char* flow_name(int IFLOW_READ) {
    static const char* const kFlows[4] = {"horizontal plane flow", "axisymmetric flow",
                                          "vertical plane flow",
                                          "axisymmetric flow to a well with prescribed discharge"};
    // A flow type outside 0 to 3 yields a text instead of indexing past the table.
    return IFLOW_READ >= 0 && IFLOW_READ <= 3 ? kFlows[IFLOW_READ] : "flow type outside 0-3";
}

// KSTAGE is one of 1, 0, -1, -2: the control records refuse any other.
const char* problem_name(int KSTAGE) {
    switch (KSTAGE) {
    case 1:
        return "steady only";
    case 0:
        return "initial steady state, then nonsteady";
    case -1:
        return "nonsteady only";
    // Only -2 reaches this branch.
    default:
        return "nonsteady, then final steady state";
    }
}

// Real words count 8 bytes and integer words count 4. For example, BS 1,000,000, BD 0 and IB
// 500,000 give (8e6 + 2e6) / 1e6 = 10.0 MB.
double megabytes(const Storage& s) {
    return (8.0 * static_cast<double>(s.BS + s.BD) + 4.0 * static_cast<double>(s.IB)) / 1.0e6;
}

void print_need(std::FILE* out, const char* who, const Storage& need, const PoolOrigin& pools) {
    std::fprintf(out, "pools      %s needs POOLR %lld, POOLD %lld, POOLI %lld words\n", who,
                 need.BS, need.BD, need.IB);
    // An empty shortage means every pool is large enough, so no advice line is printed.
    const std::string shortage = pool_shortage(need, pools.size);
    if (shortage.empty()) return;
    std::fprintf(out, "           short: %s; %s\n", shortage.c_str(),
                 pool_advice(need, pools).c_str());
}

void print_pools(std::FILE* out, const Model& m, const Storage& needed, const PoolOrigin& pools) {
    print_need(out, "the band solver", band_solver_needs(m.c, m.mesh), pools);
    const SolverEntry& solver = solver_entry(m.c.NSOLV);
    // The band solver's line is already printed above, so the run's solver gets a second line only
    // when it is pooled and not stored as a band.
    if (solver.pooled && solver.store != StoreKind::Band)
        print_need(out, (std::string("the ") + solver.name + " solver").c_str(), needed, pools);
    std::fprintf(out, "           the %s solvers need no pools\n", unpooled_solvers().c_str());
}

} // namespace

// After a mesh error, stage_changes stays 0 and no stage-change block is read.
CheckedModel check_rest_of_input(Channels& ch, Model& m, RunState& rs) {
    CheckedModel checked;
    if (const NodeReading nodes = read_model(ch, m); !nodes.ok())
        throw app::Failure(app::kBadInput, nodes.error);
    if (check_mesh(m.mesh, ch.u8)) {
        rs.end = AnalysisEnd::MeshError;
        return checked;
    }
    // Block A follows the initial steady step; then continuation records,
    // each but the last followed by block B, in file order.
    if (m.c.KSTAGE == 0) {
        read_block_a(ch.u5, m.c, m.mesh, m.bnd, m.st, m.c.NSF, ch.u20, ch.u8);
        ++checked.stage_changes;
    }
    while (read_continuation(ch.u5) >= 1) {
        read_block_b(ch.u5, m.c, m.mesh, m.st, ch.u8);
        ++checked.stage_changes;
    }
    return checked;
}

void print_check_summary(std::FILE* out, const Model& m, const Work& w, const Storage& needed,
                         const CheckedModel& checked, const PoolOrigin& pools) {
    const Controls& c = m.c;
    // Trailing blanks are dropped. An all-blank title makes find_last_not_of return npos, and npos
    // + 1 wraps to 0, so the title is empty.
    const std::string title = c.TITLE.substr(0, c.TITLE.find_last_not_of(' ') + 1);
    std::fprintf(out, "title      %s\n", title.c_str());
    std::fprintf(out, "model      %d nodes, %d elements, %d materials\n", c.NUMNP, c.NUMEL,
                 c.NUMMAT);
    std::fprintf(out, "problem    %s, %s, %s (KSTAGE %d)\n", flow_name(c.IFLOW_READ),
                 c.ICONF >= 1 ? "confined (linear)" : "unconfined (nonlinear)",
                 problem_name(c.KSTAGE), c.KSTAGE);
    std::fprintf(out, "solver     %s (NSOLV %d), ", solver_label(c.NSOLV).c_str(), c.NSOLV);
    // NSOLV 0 keeps the matrix as a band, so NWK counts band words there. For every other solver
    // NWK counts stored coefficients.
    if (c.NSOLV == 0)
        std::fprintf(out, "half band width %d (element %d), %lld band words\n", m.mesh.MBAND,
                     m.mesh.MBAND_ELEM, w.eq.NWK);
    else
        std::fprintf(out, "%lld stored coefficients in compressed rows\n", w.eq.NWK);
    std::fprintf(out,
                 "storage    BS %lld, BD %lld real words, IB %lld integer words (%.1f MB); "
                 "pools %lld, %lld, %lld\n",
                 needed.BS, needed.BD, needed.IB, megabytes(needed), pools.size[0], pools.size[1],
                 pools.size[2]);
    print_pools(out, m, needed, pools);
    // The first stage plus one for each block read. For example, 2 blocks give "stages 3 (2
    // stage-change blocks)".
    std::fprintf(out, "stages     %d (%d stage-change block%s)\n", 1 + checked.stage_changes,
                 checked.stage_changes, checked.stage_changes == 1 ? "" : "s");
    // This line has no newline of its own; the one at the start of the input line ends it.
    if (c.NT == 0) std::fprintf(out, "print-out  no times: the first step of each stage only");
    if (c.NT > 0) std::fprintf(out, "print-out  %d time%s:", c.NT, c.NT == 1 ? "" : "s");
    // TPRINT is indexed from 1 to NT.
    for (int k = 1; k <= c.NT; ++k) std::fprintf(out, " %g", c.TPRINT[k]);
    std::fprintf(out, "\ninput      every record group read and checked; nothing written\n");
    std::fflush(out);
}

} // namespace seep
