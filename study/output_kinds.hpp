#pragma once
// The observation kinds a study can read back, with the columns each writes
// in a member's observations table (NAME or NAME.<quantity>).
#include <string>
#include <vector>

namespace study {

struct OutputKind {
    const char* kind;
    std::vector<std::string> quantities; // empty: one column, NAME
};

const std::vector<OutputKind>& output_kinds();
const OutputKind* find_output_kind(const std::string& kind);

} // namespace study
