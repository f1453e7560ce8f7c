#include "solver/control/balance_step.hpp"

#include <cstdio>

#include "solver/control/singular.hpp"

namespace seep {

void record_balance(Channels& ch, const Model& m, Work& w, const StepSpan& span) {
    const BalanceModel model{m.c, m.mesh, m.mat, m.bnd, m.st};
    WaterBalance& b = w.balance;
    add_step(b, step_balance(model, span.DT, b.scratch), span.ISTEP == 1);
    add_group_step(ch.balance.groups, m.st.Q, span.DT, span.ISTEP == 1);
    const BalanceRow row{b.stage_number, span.ISTEP, span.TIME, span.DT};
    if (!write_balance_row(ch.balance, row, b))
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
