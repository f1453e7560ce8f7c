// The table of ranges is the one the manual quotes: every row stands in
// docs/input-format.md as it stands in the code.
#include "solver/input/value_ranges.hpp"

#include <gtest/gtest.h>

#include <fstream>
#include <set>
#include <sstream>

namespace seep {
namespace {

std::string manual() {
    // A missing manual yields an empty string, which the ASSERT below stops on.
    std::ifstream f(std::string(SEEPLINE_SOURCE_DIR) + "/docs/input-format.md");
    std::stringstream s;
    s << f.rdbuf();
    return s.str();
}

TEST(ValueRanges, EveryRowIsQuotedInTheManual) {
    const std::string text = manual();
    ASSERT_FALSE(text.empty());
    std::set<std::string> names;
    for (const ValueRange& r : value_ranges()) {
        // Each name may appear in the table only once.
        EXPECT_TRUE(names.insert(r.name).second) << "twice: " << r.name;
        EXPECT_LE(r.lo, r.hi) << r.name;
        // The row must match character for character, trailing newline included, so it has to end
        // a line of the manual's table.
        const std::string row = std::string("| `") + r.name + "` | " + r.where + " | " + r.allowed +
                                " | " + r.note + " |\n";
        EXPECT_NE(text.find(row), std::string::npos) << "not in the manual: " << row;
    }
}

TEST(ValueRanges, BoundsAreInclusiveAndUnknownNamesAreAFault) {
    const ValueRange& iflow = value_range("IFLOW");
    // Both ends of the range are accepted: IFLOW takes 0 and 3 but not 4 or -1.
    EXPECT_TRUE(in_range(iflow, 0));
    EXPECT_TRUE(in_range(iflow, 3));
    EXPECT_FALSE(in_range(iflow, 4));
    EXPECT_FALSE(in_range(iflow, -1));
    // DT rejects even the smallest positive double, and TOL rejects zero.
    EXPECT_FALSE(in_range(value_range("DT"), 4.9e-324));
    EXPECT_FALSE(in_range(value_range("TOL"), 0.0));
    EXPECT_THROW(value_range("NO SUCH VALUE"), std::logic_error);
}

} // namespace
} // namespace seep
