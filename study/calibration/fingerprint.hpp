#pragma once
// A calibration folder belongs to one model: the fingerprint of everything a
// run's answer depends on (the study file but its [calibration] table, the
// template or builder model with its mesh, the file list, the program's
// version). A folder whose fingerprint differs is refused, so that a changed
// model is never continued with runs of the old one. (Changed stopping rules
// or records only change which runs the fit asks for: a batch whose
// members differ from the ones asked for is run afresh.)
#include "study/calibration/calibration.hpp"

#include <string>

namespace study {

std::string calibration_fingerprint(const Calibration& c);

// Writes the fingerprint into a new folder; refuses a folder made for
// another, unless `force`, which empties it first.
void claim_folder(const std::string& dir, const std::string& fingerprint, bool force);

} // namespace study
