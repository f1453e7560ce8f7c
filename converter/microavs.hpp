#pragma once
// MicroAVS UCD file. The step count heads the file but is known only at the
// end, so step blocks go to a step file first and are copied behind the
// geometry once the results file has been read.
#include "common/records/records.hpp"
#include "common/results/results_file.hpp"
#include "converter/averaging.hpp"

#include <string>

namespace conv {

struct AvsState {
    std::string tmp_name = "AVS.tmp";
    rec::OutChannel tmp;
    int NAVS = 0; // step blocks written so far
};

void open_avs_steps(AvsState& avs);
void write_avs_step(AvsState& avs, const results::Header& h, const results::Step& s,
                    NodeVelocity& nv);
// Writes the UCD file to `out`; with no step block it holds the header with a
// count of 0 and the geometry.
void assemble_avs(rec::OutChannel& out, AvsState& avs, const results::Header& h);

} // namespace conv
