#pragma once
// Items of the results file are little-endian whatever the host; these helpers
// store and load them byte by byte so that the file reads the same everywhere.
// Each store advances the cursor past the item it wrote.
#include <bit>
#include <cstdint>

namespace results::bytes {

inline void store_i32(unsigned char*& p, int v) {
    const auto u = static_cast<std::uint32_t>(v);
    for (int k = 0; k < 4; ++k) *p++ = static_cast<unsigned char>(u >> (8 * k));
}

inline void store_f64(unsigned char*& p, double v) {
    const auto u = std::bit_cast<std::uint64_t>(v);
    for (int k = 0; k < 8; ++k) *p++ = static_cast<unsigned char>(u >> (8 * k));
}

inline int load_i32(const unsigned char* p) {
    const std::uint32_t u =
        static_cast<std::uint32_t>(p[0]) | static_cast<std::uint32_t>(p[1]) << 8 |
        static_cast<std::uint32_t>(p[2]) << 16 | static_cast<std::uint32_t>(p[3]) << 24;
    return static_cast<int>(u);
}

inline double load_f64(const unsigned char* p) {
    std::uint64_t u = 0;
    for (int k = 7; k >= 0; --k) u = u << 8 | p[k];
    return std::bit_cast<double>(u);
}

} // namespace results::bytes
