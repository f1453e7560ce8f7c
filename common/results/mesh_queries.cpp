/*
 * Counts the elements from 1 to NUMEL that is_active accepts, by their material numbers.
 */
#include "common/results/mesh_queries.hpp"

namespace results {

int count_active(const results::Header& h) {
    int NE = 0;
    for (int e = 1; e <= h.NUMEL; ++e)
        if (is_active(h.KX[e])) ++NE;
    return NE;
}

} // namespace results
