// WORK.LST, the file list of the three programs.
#include "common/app/work_list.hpp"
#include "fuzz/designed_failures.hpp"
#include "fuzz/fuzz_support.hpp"

namespace fuzz {

int work_list(const std::uint8_t* data, std::size_t size) {
    const std::string path = as_file(data, size, "WORK.LST");
    expect_designed_failures([&] { app::read_work_list(path); });
    return 0;
}

} // namespace fuzz
