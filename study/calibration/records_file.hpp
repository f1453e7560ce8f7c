#pragma once
// The records a calibration fits: a CSV file with the columns `time`,
// `output`, `value` and one of `sd` (the measurement's standard deviation)
// or `weight` (the residual's multiplier, 1/sd), in any order. An empty time
// is a steady run's single state. Each mistake names the file, line and column.
#include "study/calibration/calibration.hpp"

#include <string>
#include <vector>

namespace study {

std::vector<Record> read_records(const std::string& path, const Study& s);

} // namespace study
