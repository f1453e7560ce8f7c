/*
 * Turns a refusal into one line of text: the cause picks the explanation, and the node number is
 * set into a fixed frame.
 */
#include "solver/linalg/solve_outcome.hpp"

namespace seep {

std::string singular_message(const SingularSystem& e) {
    // Starts empty, so a cause outside the three cases still gives a message, just without an
    // explanation.
    const char* why = "";
    switch (e.cause) {
    case SingularCause::Solve:
        why = "a free node without conductance, or no prescribed head";
        break;
    case SingularCause::Isolated:
        why = "it and the free nodes connected to it have no path to a prescribed head and no "
              "storage, so their heads are undetermined";
        break;
    case SingularCause::Coefficient:
        why = "its diagonal coefficient is not positive, or a coefficient of its equation is not "
              "finite";
        break;
    }
    return "singular system: no finite head can be found at node " + std::to_string(e.node) + " (" +
           why + ")";
}

} // namespace seep
