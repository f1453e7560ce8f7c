#pragma once
// Walks a layout item by item, expanding repeat counts and groups, for both
// reading and writing. Group counters live in a fixed array so that a write
// allocates nothing.
#include "common/records/layout.hpp"

#include <array>
#include <cstddef>

namespace rec {

inline constexpr int kMaxGroupDepth = 8;

struct Cursor {
    const Layout* layout = nullptr;
    std::size_t next_index = 0;
    std::size_t current = 0;
    int repeats_left = 0;
    int depth = 0;
    std::array<int, kMaxGroupDepth> passes_left{};

    explicit Cursor(const Layout& l) : layout(&l) {}

    // The next item that acts (data, literal, slash, skip, scale), or nullptr
    // at the end of the layout.
    const Item* next() {
        const auto& items = layout->items;
        if (repeats_left > 0) {
            --repeats_left;
            return &items[current];
        }
        while (next_index < items.size()) {
            const Item& it = items[next_index];
            if (it.kind == ItemKind::Group) {
                passes_left[static_cast<std::size_t>(depth++)] = it.repeat;
                ++next_index;
            } else if (it.kind == ItemKind::GroupEnd) {
                if (--passes_left[static_cast<std::size_t>(depth - 1)] > 0) {
                    next_index = static_cast<std::size_t>(it.match) + 1;
                } else {
                    --depth;
                    ++next_index;
                }
            } else {
                current = next_index++;
                repeats_left = it.repeat - 1;
                return &it;
            }
        }
        return nullptr;
    }

    // Takes the layout again from the opening of its last top-level group.
    void revert() {
        next_index = static_cast<std::size_t>(layout->reversion);
        repeats_left = 0;
        depth = 0;
    }
};

inline bool needs_value(ItemKind k) {
    return k == ItemKind::Int || k == ItemKind::Fixed || k == ItemKind::Expo ||
           k == ItemKind::ExpoD || k == ItemKind::Text;
}

} // namespace rec
