/*
 * Finds an entry of the observation_kinds table by kind or by name, scanning the table in order.
 */
#include "common/vocabulary/observation_kinds.hpp"

namespace vocabulary {

const ObservationKindName& observation_kind(ObservationKind kind) {
    for (const ObservationKindName& k : observation_kinds)
        if (k.kind == kind) return k;
    // A kind with no entry falls back to the first entry, head.
    return observation_kinds[0];
}

const ObservationKindName* find_observation_kind(std::string_view name) {
    for (const ObservationKindName& k : observation_kinds)
        if (k.name == name) return &k;
    return nullptr;
}

} // namespace vocabulary
