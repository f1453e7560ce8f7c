#include "solver/physics/conservative_storage.hpp"

#include "solver/physics/assembly.hpp"

#include <algorithm>
#include <cmath>

namespace seep {

namespace {

long long diagonal_word(const EquationStore& s, int i) {
    return s.NSOLV == 1 ? s.IS[i] : band_word(s, i, 0);
}

// The slope S of the linearisation, per node. The assembled capacity belongs
// to the evaluation heads, not to the iterate, and where those are saturated
// it is no more than the specific storage: a node draining from saturation
// then takes a step many times too long, the next pass throws it back, and
// the two iterates follow each other forever. The secant of the stored water
// between the iterate before (the heads at the start of the step, in the
// first corrected pass) and the latest one is the water the node really
// exchanged per unit head, so it is the slope; the capacity stands in where
// the secant says nothing (no head change beyond rounding, or no water
// exchanged). Two saturated iterates in turn have a secant of only the
// specific storage again, so the slope may fall to no less than half the one
// taken in the pass before: the memory of the swing fades instead of
// vanishing. Head changes far below the tolerance leave the secant to
// rounding and are not used.
double chord(double change, double head_change, double tiny) {
    return std::abs(head_change) > tiny ? change / head_change : 0.0;
}

bool same_materials(const Mesh& mesh, const std::vector<int>& materials) {
    if (materials.size() != mesh.KX.size()) return false;
    for (std::size_t e = 1; e < mesh.KX.size(); ++e)
        if (mesh.KX[e][4] != materials[e]) return false;
    return true;
}

void record_materials(const Mesh& mesh, std::vector<int>& materials) {
    materials.assign(mesh.KX.size(), 0);
    for (std::size_t e = 1; e < mesh.KX.size(); ++e) materials[e] = mesh.KX[e][4];
}

} // namespace

void keep_iterate(ConservativeStorage& cs, const NodalState& state) {
    cs.iterate = state.P;
}

void apply_conservative_storage(ConservativeStorage& cs, EquationStore& eq, const Mesh& mesh,
                                const Materials& mat, const Controls& ctl, const NodalState& state,
                                const StoragePass& pass) {
    if (pass.ITER == 0) {
        cs.ready = false; // a new step, or a restarted one: P1 is new
        return;
    }
    const StepWeights sw = step_weights(pass.ISTEP, ctl.ITHETA);
    if (sw.s == 0.0) return;
    if (!cs.ready) {
        // The weights change only when a stage change moves elements
        // between materials.
        if (!same_materials(mesh, cs.materials)) {
            lumped_weights(mesh, ctl, cs.weights);
            record_materials(mesh, cs.materials);
        }
        entry_contents(cs.weights, mat, ctl, state.P1, cs.start);
        cs.last_iterate = state.P1;
        cs.last_change.assign(state.P1.size(), 0.0);
        cs.slope.assign(state.P1.size(), 0.0);
        cs.ready = true;
    }
    storage_change(cs.weights, mat, ctl, cs.iterate, cs.start, cs.change);
    const double scale = sw.w * sw.s / pass.DT;
    const double tiny = 1e-6 * ctl.TOL;
    for (int i = 1; i <= eq.NUMNP; ++i) {
        const double Pm = cs.iterate[i], P1 = state.P1[i];
        const double secant =
            chord(cs.change[i] - cs.last_change[i], Pm - cs.last_iterate[i], tiny);
        const double slope = std::max(secant > 0.0 ? secant : eq.CAP[i], 0.5 * cs.slope[i]);
        cs.slope[i] = slope;
        eq.AMAT[diagonal_word(eq, i)] += scale * (slope - eq.CAP[i]);
        eq.RHS[i] += scale * (slope * Pm - cs.change[i] - eq.CAP[i] * P1);
    }
    cs.last_iterate.swap(cs.iterate);
    cs.last_change.swap(cs.change);
}

} // namespace seep
