#pragma once
// Budgets of named boundary groups for the balance file: the water that
// entered and left through each group in a step and over the stage. Every
// node belongs to one group at most, so the groups add up to the totals of
// the boundary kinds they cover.
#include "solver/results/water_balance.hpp"

#include <string>
#include <vector>

namespace seep {

struct GroupBudgets {
    std::vector<std::string> names;
    std::vector<int> group_of_node; // 1..NUMNP: index into names, -1 for none
    std::vector<Flow> step, stage;
    bool empty() const { return names.empty(); }
};

// Adds the step's Q x DT by group; `first_of_stage` starts the stage sums again.
void add_group_step(GroupBudgets& budgets, const std::vector<double>& Q, double DT,
                    bool first_of_stage);

// ",NAME.in,NAME.out..." then the same with "cum_" (the dot keeps them apart
// from the columns of the boundary kinds); empty without groups.
std::string group_header(const GroupBudgets& budgets);

} // namespace seep
