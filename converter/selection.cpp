/*
 * Picks a target step number and compares it with ISTEP; below zero the target is ISTEP itself, so
 * every triple passes.
 */
#include "converter/selection.hpp"

namespace conv {

bool step_selected(int NSEL, int ISTEP, bool last_triple) {
    int target = NSEL >= 0 ? NSEL : ISTEP;
    if (NSEL == 0 && last_triple) target = ISTEP;
    return ISTEP == target;
}

} // namespace conv
