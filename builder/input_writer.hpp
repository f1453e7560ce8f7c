#pragma once
// Step 6: the input data file, group by group in its fixed columns.
#include "builder/boundaries.hpp"
#include "builder/mesh.hpp"
#include "builder/model.hpp"
#include "builder/soil_tables.hpp"

#include <string>
#include <vector>

namespace build {

struct BuiltModel {
    const Model& model;
    const Mesh& mesh;
    const BoundaryData& boundaries;
    std::vector<SoilTables> tables; // per material, in the order of Mesh::surfaces
    std::vector<const Soil*> soils; // per material
};

std::string input_text(const BuiltModel& built);

// The title, the control records and the material-table sizes: the head of
// input_text, which sizes the run's storage.
std::string control_records(const BuiltModel& built);

// The records read at stage ends: the switch to the transient stage, the
// further stages and the final blank continuation record.
std::string stage_records(const BuiltModel& built);

} // namespace build
