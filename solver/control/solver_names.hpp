#pragma once
// The one table of the linear solvers by name, as the command line names
// them, with the NSOLV value each stands for in the control records.
#include <optional>
#include <span>
#include <string_view>

namespace seep {

struct SolverName {
    std::string_view name;
    int NSOLV;
    bool built; // false: the name is reserved, the solver is not in this program yet
    std::string_view what;
};

std::span<const SolverName> solver_names();
// The entry of a name, or nothing.
std::optional<SolverName> find_solver(std::string_view name);
// The name of an NSOLV value ("NSOLV 7" for a value outside the table).
std::string solver_label(int NSOLV);

// The forms of the storage check (--storage), by name.
std::optional<int> find_storage_form(std::string_view name);

} // namespace seep
