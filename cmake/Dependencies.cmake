# Third-party libraries, all from Debian's packages (`make deps` installs them).
# Each is found here once and offered as an imported target; a missing one
# stops the configuration with the package that provides it.

function(seepline_missing what package)
  message(FATAL_ERROR "${what} not found: install the Debian package '${package}' "
                      "(or run `make deps`)")
endfunction()

# Command-line parsing.
find_package(CLI11 CONFIG QUIET)
if(NOT CLI11_FOUND)
  seepline_missing("CLI11" "libcli11-dev")
endif()

# Sparse Cholesky factorization.
find_path(CHOLMOD_INCLUDE_DIR cholmod.h PATH_SUFFIXES suitesparse)
find_library(CHOLMOD_LIBRARY cholmod)
find_library(SUITESPARSECONFIG_LIBRARY suitesparseconfig)
if(NOT CHOLMOD_INCLUDE_DIR OR NOT CHOLMOD_LIBRARY OR NOT SUITESPARSECONFIG_LIBRARY)
  seepline_missing("CHOLMOD" "libsuitesparse-dev")
endif()
add_library(seepline::cholmod INTERFACE IMPORTED)
target_include_directories(seepline::cholmod INTERFACE ${CHOLMOD_INCLUDE_DIR})
target_link_libraries(seepline::cholmod INTERFACE ${CHOLMOD_LIBRARY} ${SUITESPARSECONFIG_LIBRARY})

# Algebraic multigrid (BoomerAMG); Debian's build is an MPI one.
find_path(HYPRE_INCLUDE_DIR HYPRE.h PATH_SUFFIXES hypre)
find_library(HYPRE_LIBRARY HYPRE)
if(NOT HYPRE_INCLUDE_DIR OR NOT HYPRE_LIBRARY)
  seepline_missing("hypre" "libhypre-dev")
endif()
find_package(MPI QUIET COMPONENTS CXX)
if(NOT MPI_CXX_FOUND)
  seepline_missing("MPI (needed by hypre)" "mpi-default-dev")
endif()
add_library(seepline::hypre INTERFACE IMPORTED)
target_include_directories(seepline::hypre INTERFACE ${HYPRE_INCLUDE_DIR})
target_link_libraries(seepline::hypre INTERFACE ${HYPRE_LIBRARY} MPI::MPI_CXX)

# TOML model descriptions.
find_package(tomlplusplus CONFIG QUIET)
if(NOT tomlplusplus_FOUND)
  seepline_missing("toml++" "libtomlplusplus-dev")
endif()

# Meshes: gmsh's own C++ API.
find_path(GMSH_INCLUDE_DIR gmsh.h)
find_library(GMSH_LIBRARY gmsh)
if(NOT GMSH_INCLUDE_DIR OR NOT GMSH_LIBRARY)
  seepline_missing("gmsh" "libgmsh-dev")
endif()
add_library(seepline::gmsh INTERFACE IMPORTED)
target_include_directories(seepline::gmsh INTERFACE ${GMSH_INCLUDE_DIR})
target_link_libraries(seepline::gmsh INTERFACE ${GMSH_LIBRARY})

# Graph orderings (reverse Cuthill-McKee); header-only.
find_package(Boost 1.74 QUIET)
if(NOT Boost_FOUND OR NOT EXISTS "${Boost_INCLUDE_DIRS}/boost/graph/cuthill_mckee_ordering.hpp")
  seepline_missing("Boost.Graph" "libboost-graph-dev")
endif()

# Calibration: bounded Levenberg-Marquardt least squares (Ceres Solver, with Eigen).
find_package(Ceres CONFIG QUIET)
if(NOT Ceres_FOUND)
  seepline_missing("Ceres Solver" "libceres-dev")
endif()

# The reader tests of VTK output run under Debian's Python with its VTK.
set(SEEPLINE_PYTHON /usr/bin/python3 CACHE FILEPATH "Python with VTK for the reader tests")
