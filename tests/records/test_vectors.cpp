// Every case of the reference vectors, written and read through the library.
#include "common/records/records.hpp"
#include "vector_rows.hpp"

#include <cstdlib>
#include <gtest/gtest.h>

namespace {

using rec_test::between_bars;
using rec_test::Row;

std::string row_name(const testing::TestParamInfo<Row>& info) {
    return "line" + std::to_string(info.param.line);
}

class WriteVector : public testing::TestWithParam<Row> {};

TEST_P(WriteVector, ProducesTheReferenceText) {
    const Row& row = GetParam();
    const rec::Layout layout = rec::parse_layout(row.layout);
    const bool integer = row.layout.find('I') != std::string::npos;
    const rec::Value v = integer ? rec::Value(std::strtoll(row.a.c_str(), nullptr, 10))
                                 : rec::Value(std::strtod(row.a.c_str(), nullptr));
    EXPECT_EQ(rec::format(layout, {v}), between_bars(row.b) + "\n") << row.layout << " " << row.a;
}

INSTANTIATE_TEST_SUITE_P(Records, WriteVector,
                         testing::ValuesIn(rec_test::load_rows("records_write.tsv")), row_name);

} // namespace
