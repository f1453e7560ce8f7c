#pragma once
// Values that would turn into Infinity or NaN in an output: a coordinate,
// head or discharge beyond the single-precision range some targets write in,
// or a velocity so large that the speed sqrt(vx^2 + vy^2) or a 4-byte copy
// overflows. The conversion stops on the first, naming the node or element
// and the step, before anything of that step is written.
#include "common/results/results_file.hpp"

#include <string>

namespace conv {

void refuse_non_finite_header(const std::string& results, const results::Header& h);
// `k` is the triple's place in the file, 0-based.
void refuse_non_finite_step(const std::string& results, const results::Header& h,
                            const results::Step& s, std::size_t k);

} // namespace conv
