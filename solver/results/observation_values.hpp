#pragma once
// The values of the observations at the end of a step, one cell per column:
// a single column for a head, pressure head, saturation, moisture content or
// water table; in, out and net for a flux; the largest gradient and the
// largest upward gradient with their elements and places; the exit point and
// active length of a seepage face; the mean gradient along a line and its
// safety factor; in, out and net across a section line.
#include "solver/input/controls.hpp"
#include "solver/input/materials.hpp"
#include "solver/input/mesh.hpp"
#include "solver/input/nodal_state.hpp"
#include "solver/observe/observation_targets.hpp"

#include <string>
#include <vector>

namespace seep {

// What a step's observations read: the state at the step's end.
struct ObservedModel {
    const Controls& c;
    const Mesh& mesh;
    const Materials& mat;
    const NodalState& st;
};

struct Cell {
    enum Form { Empty, Number, Whole } form = Empty;
    double value = 0.0;
};

enum class Unit { None, Length, Rate }; // Rate: a discharge (volume per time)

struct ColumnName {
    std::string name;
    Unit unit = Unit::None;
};

std::vector<ColumnName> observation_columns(const obs::Targets& targets);

// One cell per column of observation_columns, in the same order.
std::vector<Cell> observe(const obs::Targets& targets, const ObservedModel& model);

// "%.12e", a whole number, or nothing.
std::string cell_text(const Cell& cell);

} // namespace seep
