#pragma once
// The observation file (<INPUT stem>.observe.toml, or --observe FILE): named
// node and element sets, the boundary groups whose budgets the balance file
// lists, and the observations written at every completed step. Reading
// checks the file on its own (keys, kinds, set names); what needs the mesh
// is checked by observation_targets.hpp.
#include "common/vocabulary/observation_kinds.hpp"

#include <array>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace obs {

using Kind = vocabulary::ObservationKind;

// The kind's name in the file ("water-content").
const char* kind_name(Kind kind);

// What the balance file puts before a budget group's name to head its
// running totals.
inline constexpr const char* kRunningTotal = "cum_";

// What follows an observation's name in each of its columns of the
// observation file, in their order ("" for a kind with one column).
const std::vector<std::string>& column_endings(Kind kind);

// Where an item stands in the file, for messages: "FILE:LINE: KEY: what".
struct Place {
    std::string key; // dotted key, e.g. "observations.h1.point"
    int line = 0;
};

struct NamedSet {
    std::string name;
    std::vector<int> members; // node or element numbers as written (1-based)
    Place place;
};

// One [observations.NAME] table. Exactly one of the alternatives of its kind
// is filled: a point or a node; a group or a node list; an element set, an
// element list or a group; the ends of a gradient line; a section line.
struct Observation {
    std::string name;
    Kind kind = Kind::Head;
    Place place; // the table itself
    std::optional<std::array<double, 2>> point;
    int node = 0;
    std::string group;       // a node set's name
    std::vector<int> nodes;  // a node list
    std::string element_set; // an element set's name
    std::vector<int> elements;
    double x = 0;                                  // water-table: the vertical line
    std::optional<std::array<double, 2>> from, to; // gradient-line: its ends
    // gradient-line: the critical gradient, given or as the submerged over
    // the water unit weight
    std::optional<double> critical;
    std::vector<std::array<double, 2>> line; // section-flux: the polyline's points
    std::map<std::string, Place> keys;       // every key given, for later messages
};

struct ObservationFile {
    std::string path;
    std::string length_unit, time_unit; // [units]; empty when not given
    std::vector<NamedSet> node_sets, element_sets;
    std::vector<std::string> budget_groups; // [budgets] groups, node-set names
    Place budgets_place;
    std::vector<Observation> observations; // in the order of the file
    bool empty() const { return observations.empty() && budget_groups.empty(); }
};

// Reads and checks the file; app::Failure (status 2) names the file, the line
// and the key of the first fault.
ObservationFile read_observation_file(const std::string& path);

// "FILE:LINE: KEY: what" as an app::Failure with status 2.
[[noreturn]] void fail_at(const std::string& file, const Place& where, const std::string& what);

const NamedSet* find_set(const std::vector<NamedSet>& sets, const std::string& name);

} // namespace obs
