#pragma once
// The numbers a .geo file declares with gmsh's DefineConstant, set from the
// model's [geometry] table, so that a study can vary a thickness or a length
// of the geometry like any other key. gmsh itself sets them (as its
// `-setnumber` option does) before it reads the file; the builder only reads
// the .geo, never rewrites it. A DefineConstant keeps a value set so, where
// a plain assignment (`blanket = 2;`) would overwrite it, which is why only
// declared constants may be set.
#include "builder/model.hpp"

#include <map>
#include <set>
#include <string>

namespace build {

// The names declared by DefineConstant[ name = ..., ... ] in `geo` and in the
// files it includes (Include "file";), comments and strings skipped.
std::set<std::string> declared_constants(const std::string& geo);

// Refuses, naming the model file, line and key, a [geometry] name that
// `mesh_file` does not declare, or a [geometry] table beside a .msh file.
void check_geometry(const Model& model, const std::string& mesh_file);

// The [geometry] values by name, as gmsh is given them.
std::map<std::string, double> geometry_values(const Model& model);

} // namespace build
