/*
 * Builds the history table step by step: collect reads the step triples in order and hands each of
 * the first NSMAX to keep_step, which appends the time and one row to each of H, PH, Q and V, so
 * all five lists keep the same length.
 */
#include "history/histories.hpp"

#include "common/results/mesh_queries.hpp"

namespace history {

namespace {

// The selection has been checked against the header counts, so every
// positive entry indexes inside the step arrays.
template <class Value>
std::vector<double> column_values(const std::vector<int>& list, Value value) {
    std::vector<double> row(list.size(), 0.0);
    for (std::size_t j = 0; j < list.size(); ++j)
        if (list[j] > 0) row[j] = value(list[j]);
    return row;
}

} // namespace

void keep_step(Histories& h, const results::Header& model, const Selection& sel,
               const results::Step& s) {
    h.TIME.push_back(s.TIME);
    h.H.push_back(column_values(sel.IH, [&](int n) { return results::total_head(model, s, n); }));
    h.PH.push_back(column_values(sel.IP, [&](int n) { return s.P[n]; }));
    h.Q.push_back(column_values(sel.IQ, [&](int n) { return s.Q[n]; }));
    // Two columns per element, VX at 2j and VY at 2j+1; an element listed second fills columns 2
    // and 3.
    std::vector<double> v(2 * sel.IV.size(), 0.0);
    for (std::size_t j = 0; j < sel.IV.size(); ++j) {
        const int e = sel.IV[j];
        if (e < 1) continue;
        v[2 * j] = s.VX[e];
        v[2 * j + 1] = s.VY[e];
    }
    h.V.push_back(std::move(v));
}

Histories collect(results::Reader& r, const results::Header& model, const Selection& sel) {
    Histories h;
    results::Step s;
    for (int k = 1; results::read_step(r, s); ++k) {
        // With NSMAX = 2 the third triple is read, sets the flag and ends the loop without being
        // kept.
        if (k > sel.NSMAX) {
            h.steps_left_out = true;
            break;
        }
        keep_step(h, model, sel, s);
    }
    return h;
}

} // namespace history
