/*
 * Maps solver names to NSOLV values and back by rebuilding the list from solver_entries() on each
 * call, so every lookup scans the solver table afresh. The storage-check forms are looked up in a
 * small fixed local table instead.
 */
#include "solver/control/solver_names.hpp"

#include "solver/linalg/solver_table.hpp"

#include <string>

namespace seep {
namespace {

struct StorageForm {
    std::string_view name;
    int value;
};

// --storage accepts exactly these two names: capacity gives 0 and conservative gives 1.
constexpr StorageForm kStorageForms[] = {{"capacity", 0}, {"conservative", 1}};

} // namespace

std::vector<SolverName> solver_names() {
    std::vector<SolverName> names;
    for (const SolverEntry& e : solver_entries()) names.push_back({e.name, e.NSOLV});
    return names;
}

// The first entry whose name matches exactly is returned, and the comparison is case-sensitive.
std::optional<SolverName> find_solver(std::string_view name) {
    for (const SolverName& s : solver_names())
        if (s.name == name) return s;
    return std::nullopt;
}

std::string solver_label(int NSOLV) {
    for (const SolverName& s : solver_names())
        if (s.NSOLV == NSOLV) return std::string(s.name);
    return "NSOLV " + std::to_string(NSOLV);
}

std::optional<int> find_storage_form(std::string_view name) {
    for (const StorageForm& f : kStorageForms)
        if (f.name == name) return f.value;
    return std::nullopt;
}

} // namespace seep
