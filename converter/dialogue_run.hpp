#pragma once
// result_converter without arguments: the questions on the console, in their
// order, fill the options; the conversion follows.
#include "common/records/records.hpp"

namespace conv {

// The whole run on the given console; throws rec::StopCode{1111} when the
// model is not confirmed and app::Failure for an answer out of range.
void run_dialogue(rec::InFile& console, rec::OutChannel& con);

} // namespace conv
