#pragma once
// The water balance of a step: the water that crossed each kind of boundary,
// the change in the water stored in the soil, and how far the two fail to
// add up. Each term is computed apart; the balance file writes them.
#include "solver/input/boundaries.hpp"
#include "solver/input/controls.hpp"
#include "solver/input/materials.hpp"
#include "solver/input/mesh.hpp"
#include "solver/input/nodal_state.hpp"
#include "solver/physics/stored_water.hpp"

#include <array>
#include <vector>

namespace seep {

// The boundaries a nodal discharge can belong to, in the order of the
// balance file's columns.
enum class BoundaryKind { Head, Flux, Surface, Seepage, Well };
inline constexpr int kBoundaryKinds = 5;

// Volumes that entered (in) and left (out) through one kind of boundary; both >= 0.
struct Flow {
    double in = 0.0, out = 0.0;
};

struct BalanceTerms {
    std::array<Flow, kBoundaryKinds> flow{};
    double storage = 0.0; // change in stored water

    double inflow() const;
    double outflow() const;
    // inflow - outflow - storage: water the computation gained (< 0) or lost (> 0).
    double error() const;
    // error in percent of the larger of inflow and outflow; 0 when no water moved.
    double relative_error_percent() const;
    BalanceTerms& operator+=(const BalanceTerms& other);
};

// What the balance of a step reads, as the analysis holds it at the step's end.
struct BalanceModel {
    const Controls& c;
    const Mesh& mesh;
    const Materials& mat;
    const Boundaries& bnd;
    const NodalState& st; // P the new heads, P1 those at the step's start, Q the discharges
    // The lumped capacity the step was last solved with, when the balance
    // counts it (see step_balance); nullptr: the stored water of the tables.
    const std::vector<double>* capacity = nullptr;
};

// Kind of every node's discharge, 1..NUMNP: the well (list-1 nodes and the
// screen IWBOT+1..IWTOP) first, then seepage-face nodes, then soil-surface
// nodes, then by code: KODE >= 1 prescribed head, otherwise prescribed flux.
void classify_nodes(const BalanceModel& model, std::vector<BoundaryKind>& kind);

// Work arrays of the balance, kept between steps.
struct BalanceScratch {
    StorageWeights weights;
    std::vector<double> before, change;
    std::vector<BoundaryKind> kind;
};

// Terms of a completed step of length DT. Each node's Q x DT goes in or out
// by the node's kind. The storage change is the one the analysis solved the
// step with, divided by CONS2 so that in axisymmetric runs it is taken around
// the axis like the discharges:
// - with `capacity`, the capacity term CAP x (P - P1) of the free nodes
//   (KODE <= 0), the storage of a step solved in one pass (confined or linear
//   flow) or of a model whose storage is the linear specific storage alone;
// - otherwise the stored water of stored_water.hpp at P less that at P1,
//   which the conservative form solves for to the iteration's tolerance; the
//   capacity form only approximates it, and the error column then shows the
//   water that form loses or invents.
BalanceTerms step_balance(const BalanceModel& model, double DT, BalanceScratch& scratch);

// The flows of a steady state: the discharges as rates (volume per time)
// through each kind of boundary, with no storage change.
BalanceTerms steady_balance(const BalanceModel& model, BalanceScratch& scratch);

// The balance of the run so far: the last step, the sums over the current
// stage (from its first nonsteady step) and over the whole run.
struct WaterBalance {
    BalanceTerms step, stage, run;
    int stage_number = 0;      // stages with steady or nonsteady rows so far
    bool stage_opened = false; // a steady step began the current stage
    int steps = 0;             // steps recorded in the run
    BalanceScratch scratch;
};

// Adds a step; `first_of_stage` starts the stage sums again.
void add_step(WaterBalance& balance, const BalanceTerms& step, bool first_of_stage);

} // namespace seep
