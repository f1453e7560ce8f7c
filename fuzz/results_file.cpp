// The results file as the converter and the extractor read it: the header,
// then every step triple to the end.
#include "common/results/results_file.hpp"
#include "fuzz/designed_failures.hpp"
#include "fuzz/fuzz_support.hpp"

namespace fuzz {

int results_file(const std::uint8_t* data, std::size_t size) {
    const std::string path = as_file(data, size, "RESULT.BIN");
    expect_designed_failures([&] {
        results::Reader r = results::open(path);
        const results::Header h = results::read_header(r);
        results::Step s;
        while (results::read_step(r, s)) {
        }
        (void)h;
    });
    return 0;
}

} // namespace fuzz
