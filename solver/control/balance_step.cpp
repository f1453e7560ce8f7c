#include "solver/control/balance_step.hpp"

#include <cstdio>

#include "solver/control/singular.hpp"
#include "solver/physics/well.hpp"

namespace seep {
namespace {

bool any_table(const Model& m) {
    if (m.c.ITABLE == -1) return false;
    for (const PairTable& t : m.mat.PHTAB)
        if (t.size() > 0) return true;
    return false;
}

// Whether the analysis solved the step with the capacity term alone: a step
// solved in one pass (confined or linear flow without a well, where the
// conservative form has nothing to correct), or a capacity-form model with no
// table, whose storage is the linear specific storage. The other steps
// follow the stored water of the tables.
bool solved_with_capacity(const Model& m) {
    const bool one_pass = !well_present(m.c) && (m.c.ITMAX < 1 || m.c.ICONF >= 1);
    if (one_pass) return true;
    return m.c.storage_form != kConservativeStorage && !any_table(m);
}

} // namespace

void record_balance(Channels& ch, const Model& m, Work& w, const StepSpan& span) {
    BalanceModel model{m.c, m.mesh, m.mat, m.bnd, m.st};
    if (solved_with_capacity(m)) model.capacity = &w.eq.CAP;
    WaterBalance& b = w.balance;
    add_step(b, step_balance(model, span.DT, b.scratch), span.ISTEP == 1);
    add_group_step(ch.balance.groups, m.st.Q, span.DT, span.ISTEP == 1);
    const BalanceRow row{b.stage_number, span.ISTEP, span.TIME, span.DT};
    if (!write_balance_row(ch.balance, row, {b.step, b.stage}))
        throw AnalysisError("cannot write the water-balance file " + ch.balance.path);
}

void record_steady_balance(Channels& ch, const Model& m, Work& w, bool ends_stage) {
    WaterBalance& b = w.balance;
    if (!ends_stage || b.stage_number == 0) {
        b.stage_number += 1;
        b.stage_opened = true;
    }
    const BalanceTerms rates = steady_balance({m.c, m.mesh, m.mat, m.bnd, m.st}, b.scratch);
    add_group_step(ch.balance.groups, m.st.Q, 1.0, true);
    const BalanceRow row{b.stage_number, 0, 0.0, 0.0};
    if (!write_balance_row(ch.balance, row, {rates, rates}))
        throw AnalysisError("cannot write the water-balance file " + ch.balance.path);
}

BalanceSummary balance_summary(const Work& w) {
    return {w.balance.steps, w.balance.stage, w.balance.run};
}

std::string describe_balance(const BalanceSummary& b) {
    if (b.steps == 0) return {};
    const BalanceTerms& t = b.run;
    char line[200];
    std::snprintf(line, sizeof line,
                  "water balance over %d steps: inflow %.6g, outflow %.6g, storage change %.6g, "
                  "error %.3g (%.4f %%)",
                  b.steps, t.inflow(), t.outflow(), t.storage, t.error(),
                  t.relative_error_percent());
    return line;
}

} // namespace seep
