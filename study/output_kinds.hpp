#pragma once
// The observation kinds a study can read back, with the quantities each
// offers from a member's observations table (column NAME or NAME.<quantity>):
// every kind and column of the shared vocabulary.
#include <string>
#include <vector>

namespace study {

struct OutputKind {
    std::string kind;
    std::vector<std::string> quantities; // the main column first; empty: one column, NAME
};

const std::vector<OutputKind>& output_kinds();
const OutputKind* find_output_kind(const std::string& kind);

} // namespace study
