/*
 * Fills one ModelFile by running the solver's input readers in file order, each continuing from
 * the record where the previous one stopped.
 */
#include "solver/input/model_file.hpp"

#include "common/records/records.hpp"
#include "solver/input/boundary_input.hpp"
#include "solver/input/control_records.hpp"
#include "solver/input/elements.hpp"
#include "solver/input/materials_input.hpp"

namespace seep {

ModelFile read_model_file(const std::string& path) {
    ModelFile m;
    rec::InFile in = rec::open_in(path);
    // The readers echo what they read; here nobody reads the echo.
    rec::OutChannel quiet = rec::sink_out(8);
    read_control_records(in, m.c);
    read_table_sizes(in, m.c);
    read_elements(in, m.c, m.mesh, quiet, quiet);
    read_boundaries(in, m.c, m.bnd, m.st);
    read_time_record(in, m.c, quiet);
    read_materials(in, m.c, m.mat, quiet);
    return m;
}

} // namespace seep
