#pragma once
// The linear solvers as the outside world names them: the NSOLV value of the
// control records, the name of the command line (--solver) and of a builder
// model's [solver] kind, and the words messages use. The solver table gives
// each its store and its solve; the input, the command line, the builder and
// the study read the choices here.
#include <array>
#include <cstddef>
#include <iterator>
#include <string_view>

namespace vocabulary {

struct SolverName {
    int NSOLV;
    std::string_view name;  // --solver NAME
    std::string_view words; // in messages: "0 (band)"
};

// In NSOLV order, from 0 without gaps.
inline constexpr SolverName solver_names[] = {
    {0, "band", "band"},
    {1, "pcg", "conjugate gradients"},
    {2, "cholesky", "sparse Cholesky"},
    {3, "amg", "algebraic-multigrid conjugate gradients"},
};

inline constexpr int solver_count = static_cast<int>(std::size(solver_names));

// The NSOLV values in words, "0, 1, 2 or 3", for the range table; a constant
// so that the table stays one.
static_assert(solver_count >= 2 && solver_count <= 10, "one digit each, two or more");
inline constexpr auto solver_values_in_words = [] {
    std::array<char, 4 * solver_count> text{};
    std::size_t at = 0;
    for (int i = 0; i < solver_count; ++i) {
        for (const char* c = i == 0 ? "" : i + 1 == solver_count ? " or " : ", "; *c; ++c)
            text[at++] = *c;
        text[at++] = static_cast<char>('0' + i);
    }
    return text;
}();

// The entry of NSOLV; std::logic_error for a value without one.
const SolverName& solver_name(int NSOLV);

} // namespace vocabulary
