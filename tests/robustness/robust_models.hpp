#pragma once
// Complete input data files for the robustness runs, with the layout of
// every line so that single fields can be damaged on purpose.
#include "tests/support/input_builder.hpp"

#include <string>
#include <vector>

namespace robust {

// A line of an input file: what it is and how it is read. `layout` lists
// the numeric fields read from it as "I10,F10.0"-style items ("" for the
// title; "free" for a free-form record, whose values are blank-separated).
struct LineInfo {
    std::string group;
    std::string layout;
};

struct Model {
    std::string name;
    e2e::Input input;
    std::vector<LineInfo> lines; // one per line of input.text()
    // Lines the full run reads; the rest of the file is never reached.
    std::size_t lines_read = 0;
    // The full run ends early (mesh check only) instead of with a status line.
    bool early_end = false;
    std::string text() const { return input.text(); }
};

// Vertical plane, unconfined, steady then transient: seepage face,
// infiltration with a table and nodal factors, head and discharge
// boundaries with tables, print-out times, two materials with read tables,
// generated nodes, both blocks of stage-change records.
Model plane_model();

// Axisymmetric flow to a well: well lists and data, computed conductivity
// tables, free-form element and node records, compressed rows with the
// conjugate-gradient solver, transient then final steady.
Model well_model();

// A mesh-check-only run of the plane model: the file goes on after the node
// records, but the run never reads that far.
Model mesh_check_model();

// Column ranges of the numeric fields of a fixed layout ("I10,F10.0" or
// "2I10,8I5"): pairs (first, last), 1-based.
std::vector<std::pair<int, int>> field_columns(const std::string& layout);

} // namespace robust
