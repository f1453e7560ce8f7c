#include "solver/linalg/mpi_session.hpp"

#include <HYPRE_utilities.h>
#include <mpi.h>

#include <cstdlib>
#include <stdexcept>
#include <unistd.h>

namespace seep {
namespace {

void finish() {
    int finalized = 0;
    MPI_Finalized(&finalized);
    if (finalized) return;
    HYPRE_Finalize();
    MPI_Finalize();
}

} // namespace

void ensure_mpi() {
    int ready = 0;
    MPI_Initialized(&ready);
    if (ready) return;
    // A process started without a launcher runs alone: no daemon is spawned
    // for it (which would need a launcher agent on the PATH and costs time),
    // and Open MPI's refusal to run as root is lifted, as containers run
    // programs as root. Settings already in the environment win.
    setenv("OMPI_MCA_ess_singleton_isolated", "1", 0);
    if (geteuid() == 0) {
        setenv("OMPI_ALLOW_RUN_AS_ROOT", "1", 0);
        setenv("OMPI_ALLOW_RUN_AS_ROOT_CONFIRM", "1", 0);
    }
    if (MPI_Init(nullptr, nullptr) != MPI_SUCCESS)
        throw std::runtime_error("multigrid solver: the message-passing layer did not start");
    HYPRE_Init();
    std::atexit(finish);
}

} // namespace seep
