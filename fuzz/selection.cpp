// The history extractor's selection file, checked against a model of 500
// nodes and 400 elements.
#include "history/selection.hpp"
#include "fuzz/designed_failures.hpp"
#include "fuzz/fuzz_support.hpp"

namespace fuzz {

int selection(const std::uint8_t* data, std::size_t size) {
    const std::string path = as_file(data, size, "SELECT.DAT");
    expect_designed_failures([&] {
        rec::InFile in = rec::open_in(path);
        history::read_selection(in, 500, 400);
    });
    return 0;
}

} // namespace fuzz
