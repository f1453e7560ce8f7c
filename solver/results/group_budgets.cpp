/*
 * Sums the inflow and outflow volumes of each named group for the balance file and names their
 * columns. add_group_step rebuilds the step sums from Q on each call and adds them to the stage
 * sums, which carry over between calls until a stage starts. group_header lists the names in the
 * same order as the sums.
 */
#include "solver/results/group_budgets.hpp"

#include "solver/observe/observation_file.hpp"

namespace seep {

void add_group_step(GroupBudgets& budgets, const std::vector<double>& Q, double DT,
                    bool first_of_stage) {
    if (budgets.empty()) return;
    const std::size_t groups = budgets.names.size();
    budgets.step.assign(groups, Flow{});
    // The stage sums also restart when the group count has changed, which keeps index g in range.
    if (first_of_stage || budgets.stage.size() != groups) budgets.stage.assign(groups, Flow{});
    // Nodes beyond either vector are ignored.
    const std::size_t nodes = std::min(Q.size(), budgets.group_of_node.size());
    for (std::size_t n = 1; n < nodes; ++n) {
        const int g = budgets.group_of_node[n];
        if (g < 0) continue;
        Flow& f = budgets.step[static_cast<std::size_t>(g)];
        // the same rule as the balance of the boundary kinds
        const double volume = Q[n] * DT;
        // With Q = -0.5 and DT = 2, the volume is -1 and adds 1 to out. A zero volume adds
        // nothing, and out stays positive.
        if (volume > 0.0) f.in += volume;
        if (volume < 0.0) f.out -= volume;
    }
    for (std::size_t g = 0; g < groups; ++g) {
        budgets.stage[g].in += budgets.step[g].in;
        budgets.stage[g].out += budgets.step[g].out;
    }
}

std::string group_header(const GroupBudgets& budgets) {
    std::string s;
    // All the step columns come first, then the same names with the running-total prefix.
    for (const char* prefix : {"", obs::kRunningTotal})
        for (const std::string& n : budgets.names)
            for (const char* end : {".in", ".out"}) {
                s += ',';
                s += prefix;
                s += n;
                s += end;
            }
    return s;
}

} // namespace seep
