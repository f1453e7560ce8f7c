#include "study/output_kinds.hpp"

#include "common/vocabulary/observation_kinds.hpp"

namespace study {
namespace {

// A column's quantity is its ending without the dot; the main one leads, as
// it is the default and the first a message offers.
OutputKind from_vocabulary(const vocabulary::ObservationKindName& k) {
    OutputKind out{std::string(k.name), {}};
    if (k.main_column.empty()) return out;
    out.quantities.emplace_back(k.main_column.substr(1));
    for (std::string_view end : k.columns)
        if (end != k.main_column) out.quantities.emplace_back(end.substr(1));
    return out;
}

} // namespace

const std::vector<OutputKind>& output_kinds() {
    static const std::vector<OutputKind> kinds = [] {
        std::vector<OutputKind> out;
        for (const vocabulary::ObservationKindName& k : vocabulary::observation_kinds)
            out.push_back(from_vocabulary(k));
        return out;
    }();
    return kinds;
}

const OutputKind* find_output_kind(const std::string& kind) {
    for (const OutputKind& k : output_kinds())
        if (kind == k.kind) return &k;
    return nullptr;
}

} // namespace study
