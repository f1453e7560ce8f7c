#pragma once
// A .geo file meshed by gmsh in a child process. gmsh meshes its surfaces
// inside parallel regions, out of which neither its own exceptions nor a
// failed allocation can reach the builder: they would end the whole process.
// The child meshes, writes the mesh to a private folder and reports gmsh's
// own error lines; the builder reads the mesh from there.
#include "common/app/private_folder.hpp"

#include <string>

namespace build {

class GeoMesh {
  public:
    // Throws app::Failure naming `geo` and gmsh's words: status 2 for an
    // error gmsh reports, 1 when meshing ran out of memory.
    explicit GeoMesh(const std::string& geo);
    const std::string& msh() const { return msh_; }

  private:
    app::PrivateFolder folder_{"seepline_build"}; // removed when the mesh is done with
    std::string msh_;
};

// The first error line gmsh logged since the last call, if any; the log
// starts afresh.
std::string logged_error();

// gmsh's library is started once per process, silent on the terminal, with
// its errors logged rather than thrown.
void start_gmsh();

} // namespace build
