// The libFuzzer entry of one target; SEEPLINE_FUZZ_ENTRY names its entry
// function of fuzz_support.hpp (fuzz/CMakeLists.txt builds one per target).
#include "fuzz/fuzz_support.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    return fuzz::SEEPLINE_FUZZ_ENTRY(data, size);
}
