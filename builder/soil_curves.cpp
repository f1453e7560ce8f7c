/*
 * Evaluates the closed-form soil curves of three soil models: moisture content from suction, and
 * relative conductivity from moisture content. Conductivity first clamps theta into the soil's
 * range to get a saturation between 0 and 1.
 */
#include "builder/soil_curves.hpp"

#include <algorithm>
#include <cmath>

namespace build {

namespace {

double saturation(const Soil& soil, double theta) {
    return std::clamp((theta - soil.theta_r) / (soil.theta_s - soil.theta_r), 0.0, 1.0);
}

double effective_saturation(const Soil& soil, double s) {
    // Zero or negative suction counts as saturated, so moisture_content returns theta_s.
    if (s <= 0) return 1.0;
    switch (soil.model) {
    case SoilModel::VanGenuchten: {
        const double m = 1 - 1 / soil.n;
        return std::pow(1 + std::pow(soil.alpha * s, soil.n), -m);
    }
    case SoilModel::BrooksCorey:
        // Example: at twice the air entry, with lambda 2, Se is 0.25.
        return s <= soil.air_entry ? 1.0 : std::pow(soil.air_entry / s, soil.lambda);
    case SoilModel::Haverkamp:
        return soil.alpha / (soil.alpha + std::pow(s, soil.beta));
    default:
        // A soil model not listed here counts as saturated.
        return 1.0;
    }
}

} // namespace

double moisture_content(const Soil& soil, double suction) {
    return soil.theta_r + effective_saturation(soil, suction) * (soil.theta_s - soil.theta_r);
}

double relative_conductivity(const Soil& soil, double theta) {
    const double se = saturation(soil, theta);
    if (se <= 0) return 0.0;
    if (se >= 1) return 1.0;
    switch (soil.model) {
    case SoilModel::VanGenuchten: {
        const double m = 1 - 1 / soil.n;
        const double inner = 1 - std::pow(1 - std::pow(se, 1 / m), m);
        return std::sqrt(se) * inner * inner;
    }
    case SoilModel::BrooksCorey:
        return std::pow(se, 3 + 2 / soil.lambda);
    case SoilModel::Haverkamp: {
        // The suction at which the retention curve gives this moisture content.
        const double s = std::pow(soil.alpha / se - soil.alpha, 1 / soil.beta);
        return soil.a / (soil.a + std::pow(s, soil.gamma));
    }
    default:
        return 1.0;
    }
}

} // namespace build
