// The [soils.NAME] and [materials.NAME] tables of the model file.
#include "builder/model_reader.hpp"
#include "builder/soil_units.hpp"

#include <cstdio>

namespace build {

namespace {

// Model names for the model key. read_soils casts the looked-up code straight to SoilModel, so
// each number must equal the SoilModel value it names; a soil without a model key gets 0, the same
// code as "saturated".
const std::map<std::string, int> kSoilModels = {
    {"saturated", 0}, {"van-genuchten", 1}, {"brooks-corey", 2}, {"haverkamp", 3}, {"table", 4}};

// Reads a required key and refuses zero and negatives; the negated test also refuses nan, since
// any comparison with nan is false.
double positive(Section& s, const std::string& key) {
    const double v = s.required_number(key);
    if (!(v > 0)) s.fail(key, "must be positive");
    return v;
}

// Uses %g with six significant digits, so 0.35 shows as 0.35 and 1e-7 as 1e-07 in messages.
std::string shown(double v) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%g", v);
    return buf;
}

// A moisture content is a fraction of the volume; one between 1 and 100 is
// most likely a percentage.
void fraction(Section& s, const std::string& key, double v) {
    // Example: 35 gives "35 lies outside 0..1 ...; a percentage? 35 % is 0.35"; -0.2 or 150 get
    // only the first part.
    if (v >= 0 && v <= 1) return;
    std::string why = shown(v) + " lies outside 0..1 (a moisture content is a volume fraction)";
    if (v > 1 && v <= 100) why += "; a percentage? " + shown(v) + " % is " + shown(v / 100);
    s.fail(key, why);
}

// theta_s is required, positive and at most 1; theta_r defaults to 0 and must be a fraction
// strictly below theta_s, so theta_s = 0.4 with theta_r = 0.4 is refused.
void read_moisture(Section& s, Soil& soil) {
    soil.theta_s = positive(s, "theta_s");
    fraction(s, "theta_s", soil.theta_s);
    soil.theta_r = s.number("theta_r", 0);
    fraction(s, "theta_r", soil.theta_r);
    if (soil.theta_r >= soil.theta_s)
        s.fail("theta_r", shown(soil.theta_r) + " must lie below theta_s = " + shown(soil.theta_s));
}

// Rows of a table soil: moisture contents within 0..theta_s, suctions of 0
// or more, relative conductivities within 0..1.
void check_table_rows(Section& s, const Soil& soil) {
    // Tests each theta only against 0..1, together with the sign of each suction and the range of
    // each kr; the row order was already tested by read_curve.
    for (const auto& [theta, suction] : soil.retention) {
        fraction(s, "retention", theta);
        if (suction < 0) s.fail("retention", "the suction " + shown(suction) + " is negative");
    }
    for (const auto& [theta, kr] : soil.conductivity) {
        fraction(s, "conductivity", theta);
        if (!(kr >= 0 && kr <= 1))
            s.fail("conductivity", "the relative conductivity " + shown(kr) + " lies outside 0..1");
    }
}

// Reads only the keys the chosen model needs and marks them taken, so keys of other models left in
// the table are reported as unknown by finish in read_soils.
void read_curve(Section& s, Soil& soil) {
    switch (soil.model) {
    case SoilModel::Saturated:
        break;
    case SoilModel::VanGenuchten:
        soil.alpha = positive(s, "alpha");
        soil.n = positive(s, "n");
        // positive has already refused n <= 0; this narrows it to n > 1, so n = 1 passes positive
        // but fails here.
        if (soil.n <= 1) s.fail("n", "must be above 1");
        break;
    case SoilModel::BrooksCorey:
        soil.air_entry = positive(s, "air_entry");
        soil.lambda = positive(s, "lambda");
        break;
    case SoilModel::Haverkamp:
        soil.alpha = positive(s, "alpha");
        soil.beta = positive(s, "beta");
        soil.a = positive(s, "a");
        soil.gamma = positive(s, "gamma");
        break;
    case SoilModel::Table:
        soil.retention = s.pairs("retention");
        soil.conductivity = s.pairs("conductivity");
        // Example: retention [[0.1, 50], [0.3, 10]] passes, with theta rising and suction falling;
        // [[0.1, 50], [0.3, 50]] is refused because an equal suction is not a decrease.
        if (soil.retention.size() < 2) s.fail("retention", "at least two rows (theta, suction)");
        if (soil.conductivity.size() < 2) s.fail("conductivity", "at least two rows (theta, kr)");
        for (std::size_t i = 1; i < soil.retention.size(); ++i)
            if (soil.retention[i].first <= soil.retention[i - 1].first ||
                soil.retention[i].second >= soil.retention[i - 1].second)
                s.fail("retention", "theta must increase and the suction decrease, row by row");
        for (std::size_t i = 1; i < soil.conductivity.size(); ++i)
            if (soil.conductivity[i].first <= soil.conductivity[i - 1].first)
                s.fail("conductivity", "theta must increase row by row");
        check_table_rows(s, soil);
        break;
    }
    // Only closed-form models are sampled into tables by soil_tables, so only they read the
    // suction range and tolerances; the defaults come from Soil and are checked like given values.
    if (soil.model != SoilModel::Saturated && soil.model != SoilModel::Table) {
        soil.max_suction = s.number("max_suction", soil.max_suction);
        soil.theta_tolerance = s.number("theta_tolerance", soil.theta_tolerance);
        soil.kr_tolerance = s.number("kr_tolerance", soil.kr_tolerance);
        if (!(soil.max_suction > 0)) s.fail("max_suction", "must be positive");
        if (!(soil.theta_tolerance > 0)) s.fail("theta_tolerance", "must be positive");
        if (!(soil.kr_tolerance > 0)) s.fail("kr_tolerance", "must be positive");
    }
}

} // namespace

void read_soils(Section& soils, Model& model) {
    for (const std::string& name : soils.keys()) {
        Section s = soils.section(name);
        Soil soil;
        soil.origin = s.origin();
        soil.model = static_cast<SoilModel>(s.choice("model", kSoilModels, 0));
        // Accepts exactly one of the two forms: ks alone gives true == false, and kx or kz alone
        // gives false == true. Neither key, or ks with either of the others, makes both sides
        // equal and is refused. kx without kz is then caught by positive below.
        if (s.has("ks") == (s.has("kx") || s.has("kz")))
            s.fail("", "give either ks (isotropic) or kx and kz");
        if (s.has("ks")) {
            soil.kx = soil.kz = positive(s, "ks");
        } else {
            soil.kx = positive(s, "kx");
            soil.kz = positive(s, "kz");
        }
        soil.specific_storage = s.number("specific_storage", 0);
        if (soil.specific_storage < 0) s.fail("specific_storage", "must not be negative");
        read_moisture(s, soil);
        read_curve(s, soil);
        // finish runs after every key has been read, so it flags only keys no reader took; the
        // unit warnings that follow look at ks, kx, kz, alpha and air_entry in m.units.
        s.finish();
        note_unusual_soil(s, soil, model);
        model.soils[name] = soil;
    }
}

void read_materials(Section& materials, Model& model) {
    for (const std::string& name : materials.keys()) {
        Section s = materials.section(name);
        Material m;
        m.origin = s.origin();
        // The explicit has test gives a message naming the needed form, so the fallback of text on
        // the next line is not what a missing soil reports.
        if (!s.has("soil")) s.fail("", "a material needs its soil: soil = \"NAME\"");
        m.soil = s.text("soil", "");
        // Looks the name up in model.soils, so read_soils has to run before read_materials.
        if (!model.soils.count(m.soil)) s.fail("soil", "no soil '" + m.soil + "' in [soils]");
        m.angle = s.number("angle", 0);
        s.finish();
        model.materials[name] = m;
    }
    // Refuses a [materials] table without entries; a model needs at least one material.
    if (model.materials.empty())
        materials.fail("", "no [materials.NAME] table: name the physical surfaces");
}

} // namespace build
