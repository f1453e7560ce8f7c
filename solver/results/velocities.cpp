/*
 * Computes each element's velocity from the nodal pressure heads and writes the velocity listing.
 * compute_velocities visits elements 1..NUMEL. For each one, element_velocity averages the
 * corners, takes the mean relative conductivity and moisture from element_moisture, and integrates
 * the head gradient over a fan of triangles around the centroid. velocity_degree and
 * print_velocities turn the stored VX, VY into the two-elements-per-line listing.
 */
#include "solver/results/velocities.hpp"

#include "solver/physics/unsaturated.hpp"

#include <cmath>
#include <string>

namespace seep {

namespace {

// 1e-15 in single precision: smaller components are cleaned to zero.
constexpr double kVelocityFloor = 1.0000000036274937e-15;
constexpr double kPi = 3.141592654;

// An index past either table vector counts as having no tables. Both the moisture table and the
// conductivity table must be non-empty.
bool has_tables(int m, const Materials& mat, const Controls& ctl) {
    if (ctl.ITABLE == -1) return false;
    const auto um = static_cast<std::size_t>(m);
    return um < mat.PHTAB.size() && um < mat.KRTAB.size() && mat.PHTAB[um].size() > 0 &&
           mat.KRTAB[um].size() > 0;
}

struct Corners {
    int n = 0;
    int node[4] = {0, 0, 0, 0};
};

// Mean relative conductivity and mean moisture content of the corners.
void element_moisture(const Corners& c, int m, const Materials& mat, const Controls& ctl,
                      const std::vector<double>& P, double& krm, double& thm) {
    const bool tables = has_tables(m, mat, ctl);
    const double dn = c.n;
    double krsum = 0.0, thsum = 0.0;
    for (int a = 0; a < c.n; ++a) {
        const double h = P[c.node[a]];
        // A corner at h >= 0, or any corner without tables, adds Kr = 1 and nothing to the
        // moisture sum.
        if (h >= 0.0 || !tables) {
            krsum += 1.0;
            continue;
        }
        // Moisture comes from the pressure head, then Kr comes from that moisture, so the two
        // tables are chained through theta.
        const double theta = interp(mat.PHTAB[m].second, mat.PHTAB[m].first, h);
        double kr = interp(mat.KRTAB[m].first, mat.KRTAB[m].second, theta);
        // A negative Kr from interpolation is clipped to zero, so that corner carries no flow.
        if (kr < 0.0) kr = 0.0;
        krsum += kr;
        thsum += theta / dn;
    }
    krm = krsum / dn;
    thm = thsum;
    // VELC = 1 divides by one, which leaves the Darcy flux. So does an all-saturated element,
    // whose moisture sum is zero. Example: Kr 1, 1, 0.2, 0.2 and theta 0.3 at the two unsaturated
    // corners give krm 0.6 and thm 0.15.
    if (ctl.VELC == 1) thm = 1.0;
    if (thm <= 1e-20) thm = 1.0;
}

void element_velocity(int e, const Mesh& mesh, const Materials& mat, const Controls& ctl,
                      const std::vector<double>& P, double& vx, double& vy) {
    const auto& kx = mesh.KX[e];
    // The fifth entry of the connectivity row is the material number.
    const int m = kx[4];
    vx = vy = 0.0;
    // a material outside the table of materials carries no flow
    if (m < 1 || m > ctl.NUMMAT) return;
    Corners c;
    c.n = corner_count(kx);
    for (int a = 0; a < c.n; ++a) c.node[a] = kx[a];
    const double dn = c.n;
    // Pc is the mean corner head and serves as the head at the centroid, the shared apex of every
    // fan triangle.
    double Pc = 0.0, Xc = 0.0, Yc = 0.0;
    for (int a = 0; a < c.n; ++a) {
        Pc += P[c.node[a]] / dn;
        Xc += mesh.X[c.node[a]] / dn;
        Yc += mesh.Y[c.node[a]] / dn;
    }
    double krm = 0.0, thm = 0.0;
    element_moisture(c, m, mat, ctl, P, krm, thm);
    // With VELC other than 1, dividing by the mean moisture turns the flux into a velocity through
    // the water-filled pores.
    const double kxx = mat.KX[m] * krm / thm;
    const double kyy = mat.KZ[m] * krm / thm;

    double Sa = 0.0, Sx = 0.0, Sy = 0.0;
    // fan of triangles (centroid, a, b) over the edges (n,1), (1,2), (2,3), (3,4)
    for (int edge = 0; edge < c.n; ++edge) {
        const int na = c.node[edge == 0 ? c.n - 1 : edge - 1];
        const int nb = c.node[edge == 0 ? 0 : edge];
        const double Xa = mesh.X[na], Ya = mesh.Y[na], Pa = P[na];
        const double Xb = mesh.X[nb], Yb = mesh.Y[nb], Pb = P[nb];
        // A2 is twice the signed area of triangle (centroid, a, b). Summed over the fan it is
        // twice the element's area, so Sx / Sa and Sy / Sa are area-weighted means of the
        // triangles' gradients.
        const double A2 = (Yc - Ya) * (Xb - Xa) - (Ya - Yb) * (Xa - Xc);
        Sa += A2;
        Sx -= kxx * ((Ya - Yb) * Pc + (Yb - Yc) * Pa + (Yc - Ya) * Pb);
        // Adding A2 adds the gradient of the elevation Y, which is 1 in y, so vy follows the total
        // head P + Y. IFLOW = 0 uses the pressure head alone.
        if (ctl.IFLOW != 0)
            Sy -= kyy * ((Xb - Xa) * Pc + (Xc - Xb) * Pa + (Xa - Xc) * Pb + A2);
        else
            Sy -= kyy * ((Xb - Xa) * Pc + (Xc - Xb) * Pa + (Xa - Xc) * Pb);
    }
    vx = Sx / Sa;
    vy = Sy / Sa;
    if (std::abs(vx) < kVelocityFloor) vx = 0.0;
    if (std::abs(vy) < kVelocityFloor) vy = 0.0;
}

} // namespace

// Index 0 stays zero. Elements with no valid material keep zero from element_velocity.
void compute_velocities(const Mesh& mesh, const Materials& mat, const Controls& ctl,
                        const std::vector<double>& P, std::vector<double>& VX,
                        std::vector<double>& VY) {
    VX.assign(static_cast<std::size_t>(mesh.NUMEL) + 1, 0.0);
    VY.assign(static_cast<std::size_t>(mesh.NUMEL) + 1, 0.0);
    for (int e = 1; e <= mesh.NUMEL; ++e) element_velocity(e, mesh, mat, ctl, P, VX[e], VY[e]);
}

// A near-zero VX gives +90 or -90 by the sign of VY. Otherwise atan gives -90..90, and VX < 0
// moves the angle by 180 into the right quadrant. Example: VX = VY = -1 gives 45 - 180 = -135.
double velocity_degree(double VX, double VY) {
    if (std::abs(VX) <= 1e-10) return VY > 0.0 ? 90.0 : -90.0;
    if (std::abs(VY) <= 1e-10) return VX <= 0.0 ? 180.0 : 0.0;
    double d = std::atan(VY / VX) * 180.0 / kPi;
    if (VX < 0.0 && VY < 0.0) d = d - 180.0;
    if (VX < 0.0 && VY > 0.0) d = d + 180.0;
    return d;
}

void print_velocities(rec::OutChannel& u8, const Controls& ctl, const Mesh& mesh,
                      const std::vector<double>& VX, const std::vector<double>& VY, double TIME,
                      int ISTEP) {
    // The layouts are parsed once, on the first call, even when VELC = 0 then returns.
    static const rec::Layout kTitle =
        rec::parse_layout(R"(/ / " *** V E L O C I T Y    I N F O R M A T I O N  ***")");
    static const rec::Layout kTime = rec::parse_layout(
        R"(/ / 20X 20A4 / / 20X "TIME =" 1P E13.4 5X "TIME STEP =" I8 "VELC 1/2=" I5 /)");
    static const rec::Layout kHeader = rec::parse_layout(
        R"(/ / 2("     ELEM.       V(X)       V(Z)        VV      DEGREE(f)     ") /)");
    static const rec::Layout kLine = rec::parse_layout("1X 2(I10 2X 1P 3E11.3 0P F8.1 5X)");
    if (ctl.VELC == 0) return;

    // The title is padded or cut to 80 characters and split into the 20 four-character values the
    // time layout expects.
    std::string title = ctl.TITLE;
    title.resize(80, ' ');
    std::vector<rec::Value> values;
    values.reserve(23);
    for (int k = 0; k < 20; ++k) values.emplace_back(std::string_view(title).substr(4 * k, 4));
    values.emplace_back(TIME);
    values.emplace_back(ISTEP);
    values.emplace_back(ctl.VELC);
    rec::write(u8, kTitle, {});
    rec::write(u8, kTime, std::span<const rec::Value>(values));
    rec::write(u8, kHeader, {});

    // Each output line takes two consecutive elements.
    for (int first = 1; first <= mesh.NUMEL; first += 2) {
        values.clear();
        for (int e = first; e < first + 2; ++e) {
            if (e > mesh.NUMEL) {
                // an odd count completes the last line with an empty slot
                values.insert(values.end(), {rec::Value(0), rec::Value(0.0), rec::Value(0.0),
                                             rec::Value(0.0), rec::Value(0.0)});
                continue;
            }
            const double vv = std::sqrt(VX[e] * VX[e] + VY[e] * VY[e]);
            values.insert(values.end(),
                          {rec::Value(e), rec::Value(VX[e]), rec::Value(VY[e]), rec::Value(vv),
                           rec::Value(velocity_degree(VX[e], VY[e]))});
        }
        rec::write(u8, kLine, std::span<const rec::Value>(values));
    }
}

} // namespace seep
