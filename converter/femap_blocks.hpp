#pragma once
// Every FEMAP data block opens with -1 and its block number and closes with -1.
#include "common/records/records.hpp"

namespace conv {

void open_block(rec::OutChannel& out, int block);
void close_block(rec::OutChannel& out);

} // namespace conv
