#include "builder/soil_units.hpp"

#include <cmath>
#include <cstdio>
#include <map>

namespace build {

namespace {

const std::map<std::string, int> kLengths = {{"m", 0}, {"cm", 1}, {"mm", 2}, {"ft", 3}};
constexpr double kMetres[] = {1, 0.01, 0.001, 0.3048};
// "d" is the short form of "day" that the observation file's units line also takes.
const std::map<std::string, int> kTimes = {{"s", 0}, {"min", 1}, {"h", 2}, {"d", 3}, {"day", 3}};
constexpr double kSeconds[] = {1, 60, 3600, 86400};

// Unit factors a value is most often slipped by, with the units they stand between.
struct Slip {
    double factor;
    const char* between;
};
constexpr Slip kLengthSlips[] = {{100, "centimetres and metres"},
                                 {1000, "millimetres and metres"},
                                 {10, "millimetres and centimetres"}};
constexpr Slip kTimeSlips[] = {{86400, "seconds and days"},
                               {3600, "seconds and hours"},
                               {60, "seconds and minutes"},
                               {24, "hours and days"},
                               {1440, "minutes and days"}};

// What soils show, in metres and seconds.
struct Usual {
    const char* key;
    double low, high; // in m and s
    int length_power, time_power;
};
constexpr Usual kConductivity{"K", 1e-12, 1.0, 1, -1};     // clay to clean gravel, m/s
constexpr Usual kAlpha{"alpha", 0.05, 100.0, -1, 0};       // van Genuchten, 1/m
constexpr Usual kAirEntry{"air_entry", 0.005, 50.0, 1, 0}; // Brooks-Corey, m

std::string number(double v) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%g", v);
    return buf;
}

std::string unit_name(const Units& u, const Usual& q) {
    std::string n;
    if (q.length_power == 1) n = u.length;
    if (q.length_power == -1) n = "1/" + u.length;
    if (q.time_power == -1) n += "/" + u.time;
    return n;
}

// The slip that brings `v` into [low, high], if one does.
std::string likely_slip(double v, double low, double high, bool with_time) {
    auto fits = [&](double w) { return w >= low && w <= high; };
    // A rate is more often slipped in its time unit than in its length unit.
    std::vector<Slip> slips;
    if (with_time) slips.assign(std::begin(kTimeSlips), std::end(kTimeSlips));
    slips.insert(slips.end(), std::begin(kLengthSlips), std::end(kLengthSlips));
    for (const Slip& s : slips)
        for (double w : {v / s.factor, v * s.factor})
            if (fits(w))
                return "; " + number(w) + " would be usual: a factor of " + number(s.factor) +
                       " (" + s.between + ") slipped into the conversion?";
    return "";
}

void check(const Section& s, const std::string& key, double v, const Usual& q, Model& m) {
    const Units& u = m.units;
    if (q.time_power != 0 && u.seconds == 0) return; // no time unit declared
    const double scale = std::pow(u.metres, q.length_power) * std::pow(u.seconds, q.time_power);
    const double low = q.low / scale, high = q.high / scale;
    if (v >= low && v <= high) return;
    const Origin o = s.origin(key);
    m.warnings.push_back(m.path + ":" + std::to_string(o.line) + ": " + o.key + " = " + number(v) +
                         " " + unit_name(u, q) + " lies outside the usual " + number(low) + " to " +
                         number(high) + " " + unit_name(u, q) + " of soils" +
                         likely_slip(v, low, high, q.time_power != 0));
}

} // namespace

void read_units(Section& units, Units& out) {
    if (units.has("length")) {
        out.length = units.text("length", "m");
        if (!kLengths.count(out.length))
            units.fail("length", "one of \"m\", \"cm\", \"mm\", \"ft\"");
    }
    out.metres = kMetres[kLengths.at(out.length)];
    if (units.has("time")) {
        out.time = units.text("time", "");
        if (!kTimes.count(out.time))
            units.fail("time", "one of \"s\", \"min\", \"h\", \"day\" (or \"d\")");
        out.seconds = kSeconds[kTimes.at(out.time)];
    }
    units.finish();
}

void note_unusual_soil(const Section& s, const Soil& soil, Model& m) {
    const bool isotropic = s.has("ks");
    check(s, isotropic ? "ks" : "kx", soil.kx, kConductivity, m);
    if (!isotropic) check(s, "kz", soil.kz, kConductivity, m);
    if (soil.model == SoilModel::VanGenuchten) check(s, "alpha", soil.alpha, kAlpha, m);
    if (soil.model == SoilModel::BrooksCorey) check(s, "air_entry", soil.air_entry, kAirEntry, m);
}

} // namespace build
