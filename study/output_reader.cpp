// One [outputs.NAME] table: an observation of each member and how it is
// reduced over the member's run. The study-only keys are taken here; the
// rest is the member's [observations.NAME] table, checked by the solver.
#include "study/output_kinds.hpp"
#include "study/study_reader.hpp"

#include <cmath>

namespace study {
namespace {

void read_kind(TomlTable& t, Output& o) {
    const std::optional<std::string> kind = t.text("kind");
    if (!kind) t.fail("kind", "missing: the kind of observation (head, flux, gradient, ...)");
    const OutputKind* k = find_output_kind(*kind);
    if (!k) {
        std::string list;
        for (const OutputKind& known : output_kinds())
            list += (list.empty() ? "" : ", ") + std::string(known.kind);
        t.fail("kind", "'" + *kind + "' is not one of " + list);
    }
    o.kind = *kind;
    o.quantity = t.text("quantity").value_or("");
    if (k->quantities.empty() && !o.quantity.empty())
        t.fail("quantity", "a " + o.kind + " observation has a single value");
    if (k->quantities.empty()) return;
    if (o.quantity.empty()) o.quantity = k->quantities.front();
    for (const std::string& q : k->quantities)
        if (q == o.quantity) return;
    std::string list;
    for (const std::string& q : k->quantities) list += (list.empty() ? "" : ", ") + q;
    t.fail("quantity", "'" + o.quantity + "' is not one of " + list);
}

void read_reduction(TomlTable& t, Output& o) {
    const std::optional<std::string> step = t.text("step");
    const std::optional<double> time = t.number("time"), fraction = t.number("fraction");
    if (int(step.has_value()) + int(time.has_value()) + int(fraction.has_value()) > 1)
        t.fail("step", "give at most one of 'step', 'time' and 'fraction'");
    if (time) {
        o.reduction = Reduction::AtTime;
        o.time = *time;
        if (o.time < 0.0) t.fail("time", "must be a time of the run");
    } else if (fraction) {
        o.reduction = Reduction::Fraction;
        o.fraction = *fraction;
        if (!(o.fraction > 0.0 && o.fraction <= 1.0))
            t.fail("fraction", "must be above 0 and at most 1");
    } else if (step) {
        if (*step == "last")
            o.reduction = Reduction::Last;
        else if (*step == "max")
            o.reduction = Reduction::Max;
        else if (*step == "min")
            o.reduction = Reduction::Min;
        else
            t.fail("step", "'" + *step + "' is not one of last, max, min");
    }
}

} // namespace

Output read_output(TomlTable& t, const std::string& name) {
    Output o;
    o.name = name;
    o.line = t.line();
    // The solver would take a point at nan as inside no element and outside none.
    t.require_finite();
    read_kind(t, o);
    read_reduction(t, o);
    o.thresholds = t.numbers("thresholds").value_or(std::vector<double>{});
    o.observation = t.raw();
    for (const char* key : {"quantity", "step", "time", "fraction", "thresholds"})
        o.observation.erase(key);
    // The remaining keys belong to the observation: the solver judges them.
    for (const auto& [k, v] : t.raw()) t.take(std::string(k.str()));
    return o;
}

} // namespace study
