// One [parameters.NAME] table: its distribution and what the distribution needs.
#include "study/study_reader.hpp"

#include <cmath>
#include <map>

namespace study {
namespace {

// Names are matched exactly, so "Uniform" or "loguniform" are not accepted.
const std::map<std::string, Distribution>& distributions() {
    static const std::map<std::string, Distribution> d = {{"uniform", Distribution::Uniform},
                                                          {"log-uniform", Distribution::LogUniform},
                                                          {"normal", Distribution::Normal},
                                                          {"lognormal", Distribution::LogNormal},
                                                          {"list", Distribution::List}};
    return d;
}

// Returns the number under `key`, or reports it missing with `why` as the reason.
double required(TomlTable& t, const std::string& key, const std::string& why) {
    const std::optional<double> v = t.number(key);
    if (!v) t.fail(key, "missing: " + why);
    return *v;
}

// When `needed` is false, either bound may be given alone; a bound that is not given keeps the
// value already in `p`. Equal bounds, such as min = max = 2, are refused.
void read_bounds(TomlTable& t, Parameter& p, bool needed) {
    const std::optional<double> lo = t.number("min"), hi = t.number("max");
    if (needed && !lo) t.fail("min", "missing: the lower bound of the distribution");
    if (needed && !hi) t.fail("max", "missing: the upper bound of the distribution");
    if (lo) p.min = *lo;
    if (hi) p.max = *hi;
    if (p.min >= p.max) t.fail("min", "the lower bound is not below the upper bound");
}

// Normal and lognormal take a standard deviation or a coefficient of variation.
void read_spread(TomlTable& t, Parameter& p) {
    p.mean = required(t, "mean", "the mean of the distribution");
    const std::optional<double> sd = t.number("sd"), cv = t.number("cv");
    // Giving both, or neither, fails.
    if (sd.has_value() == cv.has_value())
        t.fail("sd", "give exactly one of 'sd' (standard deviation) and 'cv' (coefficient of "
                     "variation)");
    const double spread = sd ? *sd : *cv;
    // The negated test also refuses NaN.
    if (!(spread > 0.0))
        t.fail(sd ? "sd" : "cv", "must be above zero, not " + std::to_string(spread));
    // A cv is turned into a standard deviation against |mean|: mean -4 with cv 0.25 gives sd 1, so
    // p.sd always holds a standard deviation.
    p.sd = sd ? *sd : *cv * std::abs(p.mean);
}

void read_distribution(TomlTable& t, Parameter& p) {
    const std::optional<std::string> name = t.text("distribution");
    if (!name) {
        // Without a distribution: a grid's or a table's values, checked by the sampling.
        p.distribution = t.has("values") ? Distribution::List : Distribution::Given;
    } else {
        const auto d = distributions().find(*name);
        if (d == distributions().end())
            t.fail("distribution",
                   "'" + *name + "' is not one of uniform, log-uniform, normal, lognormal, list");
        p.distribution = d->second;
    }
    switch (p.distribution) {
    case Distribution::Uniform:
        read_bounds(t, p, true);
        break;
    case Distribution::LogUniform:
        read_bounds(t, p, true);
        // Since min < max is already enforced, a positive min makes both bounds positive.
        if (p.min <= 0.0) t.fail("min", "a log-uniform distribution needs bounds above zero");
        break;
    case Distribution::Normal:
        read_spread(t, p);
        // For normal, mean and spread come first; the bounds are optional.
        read_bounds(t, p, false);
        break;
    case Distribution::LogNormal:
        read_spread(t, p);
        // The mean is checked after read_spread, so a cv has already been scaled by this mean.
        if (p.mean <= 0.0) t.fail("mean", "a lognormal distribution needs a mean above zero");
        read_bounds(t, p, false);
        break;
    case Distribution::List:
    // Neither takes more keys; their values are read by read_parameter.
    case Distribution::Given:
        break;
    }
}

} // namespace

Parameter read_parameter(TomlTable& t, const std::string& name, bool builder) {
    Parameter p;
    p.name = name;
    p.line = t.line();
    // Values are read before the distribution, so a List can be checked for them, and the integer
    // check applies to values of any distribution.
    p.values = t.numbers("values").value_or(std::vector<double>{});
    read_distribution(t, p);
    if (p.distribution == Distribution::List && p.values.empty())
        t.fail("values", "missing: the list of values");
    p.integer = t.boolean("integer").value_or(false);
    // Only the values list is checked: 2.5 is refused, 3.0 is accepted, and the bounds are not
    // checked.
    if (p.integer)
        for (double v : p.values)
            if (v != std::floor(v)) t.fail("values", "an integer parameter takes whole numbers");
    read_model_key(t, p, builder);
    // Called last, after every key this reader takes has been read.
    t.finish();
    return p;
}

void read_model_key(TomlTable& t, Parameter& p, bool builder) {
    const std::optional<std::string> key = t.text("key");
    // A builder model needs the key; a template model must not have one.
    if (builder && !key)
        t.fail("key", "missing: the key of the builder model it replaces (e.g. soils.core.ks)");
    if (!builder && key) t.fail("key", "a template model takes its markers, not keys");
    p.key = key.value_or("");
}

} // namespace study
