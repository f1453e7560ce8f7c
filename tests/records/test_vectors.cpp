// Every case of the reference vectors, written and read through the library.
#include "common/records/records.hpp"
#include "mem_file.hpp"
#include "vector_rows.hpp"

#include <cmath>
#include <cstdlib>
#include <gtest/gtest.h>

namespace {

using rec_test::between_bars;
using rec_test::Row;

// Names each case by its line in the data file, which keeps the names unique.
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

namespace {

class ReadVector : public testing::TestWithParam<rec_test::Row> {};

TEST_P(ReadVector, ReadsTheReferenceValue) {
    const rec_test::Row& row = GetParam();
    const rec::Layout layout = rec::parse_layout(row.layout);
    rec::InFile in = rec_test::text_file(rec_test::between_bars(row.a) + "\n");
    const rec::Fields f = rec::read(in, layout);
    ASSERT_EQ(f.size(), 1u);
    if (row.layout[0] == 'I') {
        EXPECT_EQ(f.l(0), std::strtoll(row.b.c_str(), nullptr, 10)) << row.a;
    } else {
        const double want = std::strtod(row.b.c_str(), nullptr);
        EXPECT_EQ(f.r(0), want) << row.layout << " " << row.a;
        EXPECT_EQ(std::signbit(f.r(0)), std::signbit(want)) << row.a;
    }
}

INSTANTIATE_TEST_SUITE_P(Records, ReadVector,
                         testing::ValuesIn(rec_test::load_rows("records_read.tsv")), row_name);

} // namespace
