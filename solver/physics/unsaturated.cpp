#include "solver/physics/unsaturated.hpp"

#include <algorithm>
#include <cmath>
#include <stdexcept>

namespace seep {

double interp(const std::vector<double>& x, const std::vector<double>& y, double v) {
    const std::size_t n = std::min(x.size(), y.size());
    if (n == 0) throw std::logic_error("interp: table without rows");
    if (n == 1) return y[0];
    // k is the end of the bracketing interval: the first abscissa from the
    // second on that is not below v, or the last one. The abscissas never
    // fall (the input refuses a table that steps back), so that abscissa is
    // found by bisection. A key that is not a number is below no abscissa and
    // takes the last interval.
    std::size_t k = n - 1;
    if (!std::isnan(v))
        k = static_cast<std::size_t>(std::lower_bound(x.begin() + 1, x.begin() + (n - 1), v) -
                                     x.begin());
    const double dx = x[k] - x[k - 1];
    if (dx == 0.0) return y[k];
    return y[k - 1] + (v - x[k - 1]) * (y[k] - y[k - 1]) / dx;
}

void size_props(NodalProps& props, int NUMNP) {
    const auto size = static_cast<std::size_t>(NUMNP) + 1;
    props.THETA.assign(size, 0.0);
    props.KR.assign(size, -1.0);
    props.CM.assign(size, 0.0);
}

void reset_props(NodalProps& props) {
    std::fill(props.KR.begin(), props.KR.end(), -1.0);
}

namespace {

bool has_tables(int m, const Materials& mat, const Controls& ctl) {
    if (ctl.ITABLE == -1) return false;
    const auto um = static_cast<std::size_t>(m);
    return um < mat.PHTAB.size() && um < mat.KRTAB.size() && um < mat.CAPTAB.size() &&
           mat.PHTAB[um].size() > 0 && mat.KRTAB[um].size() > 0 && mat.CAPTAB[um].size() > 0;
}

} // namespace

bool evaluate_node(int n, int m, const Materials& mat, const Controls& ctl, const NodalState& state,
                   NodalProps& props) {
    const double h = state.P[n];
    const bool tables = has_tables(m, mat, ctl);
    if (props.KR[n] >= 0.0) return tables && h < 0.0;
    if (h >= 0.0 || !tables) {
        props.THETA[n] = mat.POROSITY[m];
        props.KR[n] = 1.0;
        props.CM[n] = 0.0;
        return false;
    }
    // Prescribed heads never receive evaluation heads, so their key is
    // centred in the step here instead.
    const double key = state.KODE[n] < 1 ? h : (state.P1[n] + state.P[n]) / 2.0;
    const PairTable& ph = mat.PHTAB[m];
    const PairTable& kr = mat.KRTAB[m];
    const PairTable& cap = mat.CAPTAB[m];
    const double theta = interp(ph.second, ph.first, key);
    const double k = interp(kr.first, kr.second, theta);
    const double c = interp(cap.first, cap.second, theta);
    props.THETA[n] = theta;
    props.KR[n] = k > 0.0 ? k : 1.0e-20;
    props.CM[n] = c >= 0.0 ? c : 0.0;
    return true;
}

double storage_coefficient(int n, int m, bool saturated_element, const Materials& mat,
                           const NodalProps& props) {
    if (!saturated_element) return props.CM[n];
    // In a saturated element THETA = POROSITY at every corner; a zero
    // porosity would make that ratio 0/0, so its value 1 is used.
    if (mat.POROSITY[m] == 0.0) return props.CM[n] + mat.CONS1 * mat.Ss[m];
    const double s = 1.0;
    return props.CM[n] + s * props.THETA[n] * mat.CONS1 * mat.Ss[m] / mat.POROSITY[m];
}

} // namespace seep
