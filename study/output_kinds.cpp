#include "study/output_kinds.hpp"

namespace study {

const std::vector<OutputKind>& output_kinds() {
    static const std::vector<OutputKind> kinds = {
        {"head", {}},
        {"pressure", {}},
        {"saturation", {}},
        {"water-content", {}},
        {"water-table", {}},
        {"flux", {"net", "in", "out"}},
        {"gradient", {"max", "upward", "max_element", "upward_element"}},
        {"seepage-face", {"exit", "length"}},
    };
    return kinds;
}

const OutputKind* find_output_kind(const std::string& kind) {
    for (const OutputKind& k : output_kinds())
        if (kind == k.kind) return &k;
    return nullptr;
}

} // namespace study
