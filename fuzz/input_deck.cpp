// The input data file, read and checked as `seepage_solver --check` does:
// every record group up to the analysis, the storage checks, the mesh check.
#include "fuzz/designed_failures.hpp"
#include "fuzz/fuzz_support.hpp"
#include "solver/control/solver_run.hpp"

namespace fuzz {

int input_deck(const std::uint8_t* data, std::size_t size) {
    seep::RunOptions o;
    o.input = as_file(data, size, "IN.DAT");
    o.check_only = true;
    o.dialogue_console = false;
    o.report = seep::Report::None;
    expect_designed_failures([&] { seep::run_solver(o); });
    return 0;
}

} // namespace fuzz
