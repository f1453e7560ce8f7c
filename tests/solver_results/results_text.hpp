#pragma once
// Runs a writer against a list-file channel in the test's temporary folder
// and returns what it wrote.
#include "common/records/records.hpp"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>

namespace seep::testing {

template <class Writer> std::string listing(const std::string& name, Writer&& write) {
    const std::string path = ::testing::TempDir() + name;
    {
        rec::OutChannel u8 = rec::open_out(8, path);
        write(u8);
        rec::flush(u8);
    }
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

} // namespace seep::testing
