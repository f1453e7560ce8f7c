#pragma once
// The linear solvers by name, as the command line names them, with the NSOLV
// value each stands for in the control records; the names come from the
// solver table, so a new solver needs no entry here.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace seep {

struct SolverName {
    std::string_view name;
    int NSOLV;
};

std::vector<SolverName> solver_names();
// The entry of a name, or nothing.
std::optional<SolverName> find_solver(std::string_view name);
// The name of an NSOLV value ("NSOLV 7" for a value outside the table).
std::string solver_label(int NSOLV);

// The forms of the storage check (--storage), by name.
std::optional<int> find_storage_form(std::string_view name);

} // namespace seep
