#pragma once
// A .geo file meshed by gmsh in a child process. gmsh meshes its surfaces
// inside parallel regions, out of which neither its own exceptions nor a
// failed allocation can reach the builder: they would end the whole process.
// The child meshes, writes the mesh to a private folder and reports gmsh's
// own error lines; the builder reads the mesh from there.
#include "common/app/private_folder.hpp"

#include <map>
#include <string>

namespace build {

class GeoMesh {
  public:
    // Throws app::Failure naming `geo` and gmsh's words: status 2 for an
    // error gmsh reports, 1 when meshing ran out of memory.
    // `constants`: numbers set before gmsh reads the file, as its -setnumber
    // option sets them (the DefineConstant values of geo_constants.hpp).
    GeoMesh(const std::string& geo, const std::map<std::string, double>& constants);
    const std::string& msh() const { return msh_; }

  private:
    app::PrivateFolder folder_{"seepline_build"}; // removed when the mesh is done with
    std::string msh_;
};

// The first error line gmsh logged since the last call, if any; the log
// starts afresh.
std::string logged_error();

// gmsh's library is started once per process, silent on the terminal, with
// its errors logged rather than thrown. Numbers to set before every file
// gmsh parses can only be given at its start: with `constants`, a library
// already started is started again.
void start_gmsh(const std::map<std::string, double>& constants = {});

} // namespace build
