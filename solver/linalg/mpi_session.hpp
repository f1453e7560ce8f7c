#pragma once
// The message-passing layer the multigrid library is built on. The solver
// runs as one process; the layer is started on the first multigrid solve and
// finished when the program exits.
namespace seep {

// Starts the layer (once per process, on first call) and the multigrid
// library on it.
void ensure_mpi();

} // namespace seep
