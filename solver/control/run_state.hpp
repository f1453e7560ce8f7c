#pragma once
// Run-control state of the analysis: time, step and iteration counters,
// error flag and the running water balance.
namespace seep {

struct RunObserver;

// How the analysis driver returned.
enum class AnalysisEnd {
    Finished,         // the last stage ended; fort.110 ends with NOMARL or ERROR (IERR)
    MeshCheckOnly,    // IMESH asked for the mesh check alone
    MeshError,        // the mesh check found a faulty element
    InitialCondition, // a steady step did not converge within ITMAX0
};

struct RunState {
    int KSTAGE = 0;
    double TIME = 0.0, DT = 0.0, DTPREV = 0.0;
    int ISTEP = 0, ITER = 0, RECUL = 0;
    bool IPRINT = false, IERR = false;
    double CUMQ = 0.0;
    double DPMAX = 1.0e28;
    int NDMAX = 0;
    double cpu_start = 0.0; // process CPU seconds at program start
    AnalysisEnd end = AnalysisEnd::Finished;
    RunObserver* observer = nullptr; // told of every attempt and step; may be null
};

// Process CPU time (user plus system) in seconds.
double cpu_seconds();

} // namespace seep
