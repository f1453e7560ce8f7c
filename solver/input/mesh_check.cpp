#include "solver/input/mesh_check.hpp"

namespace seep {

namespace {

void report(rec::OutChannel& u8, int L, const char* what) {
    rec::write_free(u8, {"ERROR ELEMENT =", L, what});
}

// Twice the signed area of the triangle (c1, ca, cb); counterclockwise is positive.
double fan_area(const Mesh& m, int c1, int ca, int cb) {
    return (m.X[ca] - m.X[c1]) * (m.Y[cb] - m.Y[c1]) - (m.Y[ca] - m.Y[c1]) * (m.X[cb] - m.X[c1]);
}

bool check_element(const Mesh& m, int L, rec::OutChannel& u8) {
    static constexpr const char* kNodeError = " : NODE NUMBER ERROR ";
    static constexpr const char* kAreaError = " : AREA IS NEGATIVE ";
    const auto& kx = m.KX[L];
    const int n = corner_count(kx);
    bool error = false, outside = false;
    for (int j = 0; j < n; ++j) {
        if (kx[j] > m.NUMNP) {
            report(u8, L, kNodeError);
            error = outside = true;
        }
    }
    for (int j = 0; j < n; ++j)
        for (int k = 0; k < n; ++k)
            if (j != k && kx[j] == kx[k]) {
                report(u8, L, kNodeError);
                error = true;
            }
    // Corners beyond the node count have no coordinates; their element is
    // already reported and its area cannot be formed.
    if (outside) return error;
    if (fan_area(m, kx[0], kx[1], kx[2]) <= 0.0) {
        report(u8, L, kAreaError);
        error = true;
    }
    if (n == 4 && fan_area(m, kx[0], kx[2], kx[3]) <= 0.0) {
        report(u8, L, kAreaError);
        error = true;
    }
    return error;
}

} // namespace

bool check_mesh(const Mesh& m, rec::OutChannel& u8) {
    bool error = false;
    for (int L = 1; L <= m.NUMEL; ++L)
        if (check_element(m, L, u8)) error = true;
    return error;
}

} // namespace seep
