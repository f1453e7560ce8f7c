#pragma once
// A parameter's value from a uniform draw u in (0, 1), through the inverse of
// its distribution function. The transforms are written out here (with
// Boost.Math's inverse normal at double precision) rather than taken from
// <random>, whose distributions differ between standard libraries: the same
// seed must give the same members everywhere.
#include "study/study.hpp"

namespace study {

double value_at(const Parameter& p, double u);

// The first value of the distribution at or above u's quantile is what a
// list gives: values[floor(u * n)].
double list_value(const std::vector<double>& values, double u);

} // namespace study
