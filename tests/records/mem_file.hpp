#pragma once
// An input file holding the given text, for reading tests.
#include "common/records/records.hpp"

#include <cstdio>
#include <stdexcept>
#include <string>

namespace rec_test {

inline rec::InFile text_file(const std::string& content, const std::string& name = "DATA1.DAT") {
    rec::InFile in;
    in.name = name;
    in.f = std::tmpfile();
    if (in.f == nullptr) throw std::runtime_error("no temporary file");
    in.owned = true;
    std::fwrite(content.data(), 1, content.size(), in.f);
    std::rewind(in.f);
    return in;
}

} // namespace rec_test
