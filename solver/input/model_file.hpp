#pragma once
// The leading record groups of an input data file, read the way the solver
// reads them but without a listing: title and control records, material-table
// sizes, elements, boundary data, the time record and the materials with their
// characteristic tables. For programs that need the model's soil properties
// after a run (the converter's moisture fields). The node records and the
// stage changes that follow are not read.
#include "solver/input/boundaries.hpp"
#include "solver/input/controls.hpp"
#include "solver/input/materials.hpp"
#include "solver/input/mesh.hpp"
#include "solver/input/nodal_state.hpp"

#include <string>

namespace seep {

struct ModelFile {
    Controls c;
    Mesh mesh;
    Boundaries bnd;
    NodalState st;
    Materials mat;
};

// Throws rec::InputError (file, line, columns) on a bad record, as the
// solver's own reading does.
ModelFile read_model_file(const std::string& path);

} // namespace seep
