/*
 * Reads a calibration's study file into a Calibration. read_calibration parses the TOML and lets
 * read_study report any parse error and read the study part. It then reads the [parameters.NAME]
 * tables a second time into FitParameters and reads [calibration]. Finally it checks that outputs
 * are unreduced and reads the records file. Every check fails through TomlTable or fail_at, naming
 * the key and its line.
 */
#include "study/calibration/calibration_reader.hpp"

#include "study/calibration/records_file.hpp"
#include "study/study_reader.hpp"

#include <filesystem>

namespace study {
namespace {

double finite(TomlTable& t, const std::string& key) {
    const std::optional<double> v = t.number(key);
    if (!v) t.fail(key, "missing");
    // NaN and infinite values are refused, not only missing ones.
    if (!std::isfinite(*v)) t.fail(key, "must be a finite number");
    return *v;
}

void read_fitted(TomlTable& t, FitParameter& p) {
    p.fitted = true;
    p.value = finite(t, "start");
    p.min = finite(t, "min");
    p.max = finite(t, "max");
    // Bounds must be strictly ordered, and the start may equal either bound. For example, min 1
    // with max 1 is refused, while start 1 in [1, 5] is accepted.
    if (p.min >= p.max) t.fail("min", "the lower bound is not below the upper bound");
    if (p.value < p.min || p.value > p.max) t.fail("start", "the start lies outside [min, max]");
    const std::string transform = t.text("transform").value_or("none");
    if (transform != "none" && transform != "log")
        t.fail("transform", "'" + transform + "' is not one of none, log");
    p.log = transform == "log";
    // to_fit takes std::log of the value, so min must be above zero. Since start is at least min,
    // the start is then positive too.
    if (p.log && p.min <= 0.0) t.fail("min", "a log-transformed parameter needs min above zero");
    if (const std::optional<double> step = t.number("step")) {
        // The test is written negated so that a NaN step, which fails both comparisons, is refused
        // as well.
        if (!(*step > 0.0 && *step < 0.5)) t.fail("step", "must lie between 0 and 0.5");
        p.step = *step;
    }
}

// One [parameters.NAME] table of a calibration: fitted or fixed.
FitParameter read_one(TomlTable& t, const std::string& name, bool builder, Parameter& p) {
    FitParameter f;
    f.name = p.name = name;
    f.line = p.line = t.line();
    // 'value' alone makes the parameter fixed. Mixing it with any of 'start', 'min' or 'max'
    // fails, and giving neither kind fails below.
    const bool fixed = t.has("value");
    if (fixed && (t.has("start") || t.has("min") || t.has("max")))
        t.fail("value", "a fixed parameter takes 'value' only; a fitted one 'start', 'min', 'max'");
    if (fixed) {
        f.value = finite(t, "value");
    } else {
        if (!t.has("start"))
            t.fail("", "give 'start', 'min' and 'max' to fit the parameter, or 'value' to fix it");
        read_fitted(t, f);
        // Only fitted parameters pass their bounds on to the study's Parameter; a fixed one leaves
        // them at their defaults.
        p.min = f.min;
        p.max = f.max;
    }
    read_model_key(t, p, builder);
    t.finish();
    return f;
}

std::vector<FitParameter> read_all(TomlTable& top, Study& s) {
    std::vector<FitParameter> out;
    // A file without [parameters] gives an empty list, which read_calibration_parameters accepts.
    if (!top.has("parameters")) return out;
    TomlTable all = top.table("parameters");
    for (const std::string& name : all.keys_in_file_order()) {
        TomlTable t = all.table(name);
        Parameter p;
        // The builder flag is true when the study's model names a builder path.
        out.push_back(read_one(t, name, !s.model.builder_path.empty(), p));
        s.parameters.push_back(p);
    }
    return out;
}

int positive_count(TomlTable& t, const std::string& key, int fallback) {
    const std::optional<long long> v = t.integer(key);
    // Absent gives the fallback; a given count must lie between 1 and 100000.
    if (v && (*v < 1 || *v > 100000)) t.fail(key, "must be a whole number from 1 to 100000");
    return v ? static_cast<int>(*v) : fallback;
}

double tolerance(TomlTable& t, const std::string& key, double fallback) {
    const std::optional<double> v = t.number(key);
    // Zero is allowed and 1 is not; negative and NaN values are refused by the negated test.
    if (v && !(*v >= 0.0 && *v < 1.0)) t.fail(key, "must lie in [0, 1)");
    return v.value_or(fallback);
}

CalibrationSettings read_settings(TomlTable& top, const Study& s) {
    CalibrationSettings c;
    TomlTable t = top.table("calibration");
    c.line = t.line();
    const std::optional<std::string> records = t.text("records");
    if (!records) t.fail("records", "missing: the CSV file of measured values");
    // The records path is taken relative to the study file's folder: /a/b/s.toml with records =
    // "data/r.csv" gives /a/b/data/r.csv.
    c.records =
        (std::filesystem::path(s.path).parent_path() / *records).lexically_normal().string();
    if (!std::filesystem::is_regular_file(c.records))
        t.fail("records", "no file '" + c.records + "'");
    c.max_iterations = positive_count(t, "max_iterations", c.max_iterations);
    const std::string derivative = t.text("derivative").value_or("forward");
    if (derivative != "forward" && derivative != "central")
        t.fail("derivative", "'" + derivative + "' is not one of forward, central");
    c.central = derivative == "central";
    if (const std::optional<double> step = t.number("step")) {
        if (!(*step > 0.0 && *step < 0.5)) t.fail("step", "must lie between 0 and 0.5");
        c.step = *step;
    }
    c.function_tolerance = tolerance(t, "function_tolerance", c.function_tolerance);
    c.parameter_tolerance = tolerance(t, "parameter_tolerance", c.parameter_tolerance);
    c.gradient_tolerance = tolerance(t, "gradient_tolerance", c.gradient_tolerance);
    t.finish();
    return c;
}

// Only outputs with the Last reduction and no thresholds pass.
void check_outputs_unreduced(const Study& s) {
    for (const Output& o : s.outputs)
        if (o.reduction != Reduction::Last || !o.thresholds.empty())
            fail_at(s.path, o.line, "outputs." + o.name,
                    "a calibration reads each output at its records' times: 'step', 'time', "
                    "'fraction' and 'thresholds' do not apply");
}

} // namespace

void read_calibration_parameters(TomlTable& top, Study& s) {
    top.take("calibration"); // read by read_calibration
    if (top.has("sampling"))
        top.fail("sampling", "a calibration samples nothing: its [parameters.NAME] tables give "
                             "start, min and max (or a fixed value); remove [sampling]");
    const std::vector<FitParameter> all = read_all(top, s);
    bool any = false;
    for (const FitParameter& p : all) any = any || p.fitted;
    // An empty parameter list passes; a non-empty one needs at least one fitted parameter.
    if (!all.empty() && !any)
        top.fail("parameters", "no parameter is fitted: give one 'start', 'min' and 'max'");
}

Calibration read_calibration(const std::string& path) {
    Calibration c;
    toml::table root;
    try {
        root = toml::parse_file(path);
    } catch (const toml::parse_error&) {
        // If read_study returns here, root stays empty and the missing-[calibration] failure below
        // follows.
        read_study(path); // reports the parse error with its line
    }
    if (!root.contains("calibration"))
        fail_at(path, 0, "calibration",
                "the table [calibration] is missing: it names the records to fit");
    c.study = read_study(path);
    TomlTable top(path, root, "");
    // read_all appends a Parameter per table, so a throwaway Study with only the path and model
    // takes them. This leaves c.study.parameters, already filled by read_study, untouched.
    Study again;
    again.path = c.study.path;
    again.model = c.study.model;
    c.parameters = read_all(top, again);
    // Settings come before the records because read_records needs the records path held in
    // c.settings.
    c.settings = read_settings(top, c.study);
    check_outputs_unreduced(c.study);
    c.records = read_records(c.settings.records, c.study);
    return c;
}

} // namespace study
