#pragma once
// Closed forms of the soil curves: moisture content against suction (the
// pressure head with its sign turned) and relative conductivity against
// moisture content.
//   van Genuchten-Mualem: Se = (1 + (alpha s)^n)^-m, m = 1 - 1/n,
//                         Kr = Se^1/2 (1 - (1 - Se^(1/m))^m)^2
//   Brooks-Corey:         Se = (air_entry / s)^lambda above the air entry, else 1,
//                         Kr = Se^(3 + 2/lambda)
//   Haverkamp:            theta = theta_r + alpha (theta_s - theta_r) / (alpha + s^beta),
//                         K = Ks a / (a + s^gamma)
// with Se = (theta - theta_r) / (theta_s - theta_r).
#include "builder/model.hpp"

namespace build {

double moisture_content(const Soil& soil, double suction);
double relative_conductivity(const Soil& soil, double theta);

} // namespace build
