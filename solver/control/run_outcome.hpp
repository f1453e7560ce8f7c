#pragma once
// How a run ended, told truthfully: the exit status of common/app and, for a
// run whose job was not done, one English sentence naming the element, node,
// line or value at fault. The listing and the status files say the same in
// their own specified words; this is what the console's last line says.
#include "solver/control/analysis.hpp"

#include <string>

namespace seep {

struct Outcome {
    int status = 0;      // app::ExitStatus, or a stop code's status
    std::string message; // empty when the job was done
};

// After run_analysis returned: the mesh, node-record and initial-condition
// ends, and the unconverged last step (fort.110 ending with ERROR).
Outcome analysis_outcome(const Model& m, const RunState& rs);

// The first faulty element of a mesh the mesh check refused, and how many
// elements are faulty.
std::string mesh_fault(const Mesh& mesh);

// What a stop code means, for the message that closes the run.
std::string stop_message(int code);

} // namespace seep
