#pragma once
// The units a model file declares ([units] length and time) and the values of
// a soil that lie within their physical bounds but far outside what soils
// show in those units: a warning that names the likely slip (a factor of 100
// between centimetres and metres, of 86400 between seconds and days, ...).
#include "builder/model.hpp"
#include "builder/toml_section.hpp"

#include <string>
#include <vector>

namespace build {

void read_units(Section& units, Units& out);

// Adds to m.warnings one line for each value of `soil` outside its usual
// range in m.units.
void note_unusual_soil(const Section& s, const Soil& soil, Model& m);

} // namespace build
