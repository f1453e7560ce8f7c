#pragma once
// Boundary conditions that follow time or the solution: the time tables of
// boundary head and discharge, the soil-surface flux with its ponding and
// drying limits, and the seepage faces. The well is in well.hpp (included
// here so that the driver finds every switching operation in one place).
//
// Every rule reads the nodal discharges Q of prescribed nodes as the last
// solve left them (positive into the domain). Node numbers in the lists were
// checked when the boundary data were read; an entry of 0 or less, or one
// beyond the node arrays, is passed over, never indexed.
#include "solver/input/boundaries.hpp"
#include "solver/input/controls.hpp"
#include "solver/input/mesh.hpp"
#include "solver/input/nodal_state.hpp"
#include "solver/physics/well.hpp"

namespace seep {

// The time at which the step's boundary tables are read: the middle of the
// step, never before 0.
double table_time(double TIME, double DT);

// Head boundaries (KODE 3, or -4 / -2 with Q = 0 while the table head is
// below the node) and discharge boundaries at table_time(TIME, DT). Runs at
// the start of nonsteady steps only. A boundary whose table has no rows has
// nothing to give: its nodes keep their codes, heads and fluxes.
void apply_time_tables(const Controls& controls, const Mesh& mesh, const Boundaries& bounds,
                       NodalState& state, double TIME, double DT);

// A steady step holds the heads the input gives, with no table to read; a
// node of a head-table boundary given a head below itself (a slope above
// the starting stage) would then be held at a suction and draw water out of
// the soil. Such nodes are released the way a falling table releases them
// in nonsteady steps: no-flow, or a surface node awaiting its flux. Returns
// how many were released.
int release_heads_below_nodes(const Controls& controls, const Boundaries& bounds,
                              NodalState& state);

// The potential surface flux of the step and the flux of every surface node
// under flux control (KODE -4). In nonsteady steps the rate comes from the
// rate table at table_time(TIME, DT); a table of a single row gives that row's
// rate. Without a table, and in steady steps, QPOT keeps its value.
void apply_surface_flux(const Controls& controls, const Boundaries& bounds, NodalState& state,
                        bool nonsteady, double TIME, double DT);

// Seepage faces 1..NSF, faces of the stage-change data included: a dry face
// node switches on when its head reaches the face value, a wet one off when
// it stops draining (Q >= 0).
void switch_seepage(const Controls& controls, const Boundaries& bounds, NodalState& state);

// Surface nodes: ponding (held at head 0), drying (held at PIMAX), return to
// flux control, and the evaporation reduction factor EVFAC, which lives for
// the whole analysis.
void switch_surface(const Controls& controls, Boundaries& bounds, NodalState& state);

} // namespace seep
