// The fuzz targets' entry functions replayed on their seed corpus and on the
// inputs a fuzzer once found a fault with (fuzz/regressions/<target>/): each
// ends with a reader's designed failure or without one, never with a crash,
// a sanitizer report (in the sanitizer build) or another escaping exception.
#include "fuzz/fuzz_support.hpp"
#include "tests/support/e2e_support.hpp"

#include <gtest/gtest.h>

#include <filesystem>

namespace {

namespace fs = std::filesystem;

struct Target {
    const char* name;
    int (*entry)(const std::uint8_t*, std::size_t);
};

constexpr Target kTargets[] = {
    {"input_deck", fuzz::input_deck},       {"work_list", fuzz::work_list},
    {"results_file", fuzz::results_file},   {"selection", fuzz::selection},
    {"builder_model", fuzz::builder_model}, {"observation_file", fuzz::observation_file},
    {"study_file", fuzz::study_file},
};

int replay(const Target& t, const fs::path& folder) {
    int count = 0;
    if (!fs::is_directory(folder)) return 0;
    for (const auto& f : fs::directory_iterator(folder)) {
        if (!f.is_regular_file()) continue;
        const std::string bytes = e2e::read_file(f.path().string());
        SCOPED_TRACE(f.path().string());
        EXPECT_NO_THROW(t.entry(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()));
        ++count;
    }
    return count;
}

TEST(FuzzReplay, EveryTargetHandlesItsCorpusAndItsRegressions) {
    const fs::path root = fs::path(SEEPLINE_SOURCE_DIR) / "fuzz";
    for (const Target& t : kTargets) {
        SCOPED_TRACE(t.name);
        EXPECT_GT(replay(t, root / "corpus" / t.name), 0) << "no seed corpus";
        replay(t, root / "regressions" / t.name);
    }
}

} // namespace
