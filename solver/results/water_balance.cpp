/*
 * Computes the water balance of a step and keeps its running sums. classify_nodes assigns each
 * node's discharge a boundary kind. boundary_flows adds Q x DT into the in or out volume of that
 * kind. step_balance adds a storage change, taken from either the capacity term or the table-based
 * stored water and divided by CONS2. add_step folds a step into the step, stage and run totals.
 * BalanceScratch keeps its work arrays between calls.
 */
#include "solver/results/water_balance.hpp"

#include <algorithm>

namespace seep {

double BalanceTerms::inflow() const {
    double sum = 0.0;
    for (const Flow& f : flow) sum += f.in;
    return sum;
}

double BalanceTerms::outflow() const {
    double sum = 0.0;
    for (const Flow& f : flow) sum += f.out;
    return sum;
}

double BalanceTerms::error() const {
    return inflow() - outflow() - storage;
}

// Example: inflow 10, outflow 9 and storage 0.5 give an error of 0.5, which is 5 percent of 10.
double BalanceTerms::relative_error_percent() const {
    const double scale = std::max(inflow(), outflow());
    return scale > 0.0 ? 100.0 * error() / scale : 0.0;
}

BalanceTerms& BalanceTerms::operator+=(const BalanceTerms& other) {
    for (int k = 0; k < kBoundaryKinds; ++k) {
        flow[k].in += other.flow[k].in;
        flow[k].out += other.flow[k].out;
    }
    storage += other.storage;
    return *this;
}

namespace {

void mark(std::vector<BoundaryKind>& kind, int n, BoundaryKind k) {
    // Node numbers outside 1..size-1 are ignored, so a bad list entry marks nothing.
    if (n >= 1 && n < static_cast<int>(kind.size())) kind[n] = k;
}

// The capacity term of the free nodes: the storage of the equations solved.
double capacity_storage(const BalanceModel& model, const std::vector<double>& CAP) {
    const NodalState& st = model.st;
    // The shortest of the four arrays bounds the loop, so a short array limits the sum instead of
    // being overrun. Index 0 is skipped.
    const std::size_t n_end = std::min({CAP.size(), st.P.size(), st.P1.size(), st.KODE.size()});
    double stored = 0.0;
    for (std::size_t n = 1; n < n_end; ++n)
        if (st.KODE[n] <= 0) stored += CAP[n] * (st.P[n] - st.P1[n]);
    return stored;
}

// The change of the water the soil holds by its tables, between P1 and P.
double stored_water(const BalanceModel& model, BalanceScratch& scratch) {
    // The order matters: the weights come first, then the contents at P1 into `before`, then the
    // change at P measured from `before`.
    lumped_weights(model.mesh, model.c, scratch.weights);
    entry_contents(scratch.weights, model.mat, model.c, model.st.P1, scratch.before);
    storage_change(scratch.weights, model.mat, model.c, model.st.P, scratch.before, scratch.change);
    double stored = 0.0;
    for (std::size_t n = 1; n < scratch.change.size(); ++n) stored += scratch.change[n];
    return stored;
}

} // namespace

void classify_nodes(const BalanceModel& model, std::vector<BoundaryKind>& kind) {
    // NUMNP is derived from the 1-based Q array, whose slot 0 is unused.
    const int NUMNP = static_cast<int>(model.st.Q.size()) - 1;
    kind.assign(static_cast<std::size_t>(NUMNP) + 1, BoundaryKind::Flux);
    for (int n = 1; n <= NUMNP; ++n)
        if (model.st.KODE[n] >= 1) kind[n] = BoundaryKind::Head;
    // Later marks win: a node on the surface list and a seepage face is a face.
    const Boundaries& b = model.bnd;
    // NINF and NSF are capped by the list lengths, so a count larger than its list reads no
    // further.
    const int entries = std::min(model.c.NINF, static_cast<int>(b.INFNODE.size()) - 1);
    for (int k = 1; k <= entries; ++k) mark(kind, b.INFNODE[k], BoundaryKind::Surface);
    const int faces = std::min(model.c.NSF, static_cast<int>(b.SFNODE.size()) - 1);
    for (int f = 1; f <= faces; ++f) mark(kind, b.SFNODE[f], BoundaryKind::Seepage);
    // Well marks come last, so they override surface and seepage kinds, and they apply only when
    // NWL1 >= 1. The screen range is empty when IWTOP <= IWBOT.
    if (model.c.NWL1 < 1) return;
    for (int n : b.WL1) mark(kind, n, BoundaryKind::Well);
    for (int n = b.IWBOT + 1; n <= b.IWTOP; ++n) mark(kind, n, BoundaryKind::Well);
}

namespace {

// Each node's Q x DT, in or out by the node's kind.
BalanceTerms boundary_flows(const BalanceModel& model, double DT, BalanceScratch& scratch) {
    BalanceTerms t;
    classify_nodes(model, scratch.kind);
    const std::vector<double>& Q = model.st.Q;
    for (std::size_t n = 1; n < Q.size(); ++n) {
        // The enum's value indexes the flow array, so BoundaryKind's order fixes the column each
        // volume lands in.
        Flow& f = t.flow[static_cast<int>(scratch.kind[n])];
        const double volume = Q[n] * DT;
        // A zero discharge adds to neither side.
        if (volume > 0.0) f.in += volume;
        if (volume < 0.0) f.out -= volume;
    }
    return t;
}

} // namespace

BalanceTerms steady_balance(const BalanceModel& model, BalanceScratch& scratch) {
    // DT = 1 turns the discharges into rates per time.
    return boundary_flows(model, 1.0, scratch);
}

BalanceTerms step_balance(const BalanceModel& model, double DT, BalanceScratch& scratch) {
    BalanceTerms t = boundary_flows(model, DT, scratch);
    const double stored =
        model.capacity ? capacity_storage(model, *model.capacity) : stored_water(model, scratch);
    // Dividing by CONS2 puts the storage on the same basis as the discharges in axisymmetric runs.
    t.storage = stored / model.mat.CONS2;
    return t;
}

void add_step(WaterBalance& balance, const BalanceTerms& step, bool first_of_stage) {
    // The stage sums restart at a stage's first step, and on the very first step of the run. The
    // stage counter advances unless a steady step already opened this stage, but it always
    // advances from 0.
    if (first_of_stage || balance.stage_number == 0) {
        balance.stage = BalanceTerms{};
        if (!balance.stage_opened || balance.stage_number == 0) balance.stage_number += 1;
    }
    // The flag is cleared on every step, so it only affects the first step after it was set.
    balance.stage_opened = false;
    balance.step = step;
    balance.stage += step;
    balance.run += step;
    balance.steps += 1;
}

} // namespace seep
