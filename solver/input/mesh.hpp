#pragma once
// Nodes and elements. Arrays are 1-based: index 0 is unused.
#include <array>
#include <vector>

namespace seep {

struct Mesh {
    int NUMNP = 0, NUMEL = 0;
    std::vector<double> X, Y;           // 1..NUMNP
    std::vector<std::array<int, 5>> KX; // 1..NUMEL; [0..3] corners 1-4, [4] material
    std::vector<double> SINA, COSA;     // 1..NUMEL
    int MBAND = 0;                      // half band width, diagonal included
    int MBAND_ELEM = 0;                 // the element that sets it
};

// A triangle repeats its third corner as the fourth.
inline bool is_triangle(const std::array<int, 5>& kx) {
    return kx[2] == kx[3];
}
inline int corner_count(const std::array<int, 5>& kx) {
    return is_triangle(kx) ? 3 : 4;
}

} // namespace seep
