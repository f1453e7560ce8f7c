// The builder's model file (TOML): every table and key read into the model,
// before any mesh is read.
#include "builder/model_reader.hpp"
#include "fuzz/designed_failures.hpp"
#include "fuzz/fuzz_support.hpp"

namespace fuzz {

int builder_model(const std::uint8_t* data, std::size_t size) {
    const std::string path = as_file(data, size, "model.toml");
    expect_designed_failures([&] { build::read_model(path); });
    return 0;
}

} // namespace fuzz
