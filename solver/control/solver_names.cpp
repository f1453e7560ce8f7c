#include "solver/control/solver_names.hpp"

#include <string>

namespace seep {
namespace {

// A new solver is one more row here (and its NSOLV branch in the engine).
constexpr SolverName kSolvers[] = {
    {"band", 0, true, "band Gauss elimination"},
    {"pcg", 1, true, "diagonally preconditioned conjugate gradients"},
    {"cholesky", 2, false, "sparse Cholesky factorization"},
    {"amg", 3, false, "algebraic multigrid"},
};

struct StorageForm {
    std::string_view name;
    int value;
};

constexpr StorageForm kStorageForms[] = {{"capacity", 0}, {"conservative", 1}};

} // namespace

std::span<const SolverName> solver_names() {
    return kSolvers;
}

std::optional<SolverName> find_solver(std::string_view name) {
    for (const SolverName& s : kSolvers)
        if (s.name == name) return s;
    return std::nullopt;
}

std::string solver_label(int NSOLV) {
    for (const SolverName& s : kSolvers)
        if (s.NSOLV == NSOLV) return std::string(s.name);
    return "NSOLV " + std::to_string(NSOLV);
}

std::optional<int> find_storage_form(std::string_view name) {
    for (const StorageForm& f : kStorageForms)
        if (f.name == name) return f.value;
    return std::nullopt;
}

} // namespace seep
