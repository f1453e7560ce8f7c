// The [boundaries.NAME] tables and the stage changes of the model file.
#include "builder/model_reader.hpp"

namespace build {

namespace {

// An empty table is rejected, as is any row whose time is not strictly above the one before, so
// [[0, 1], [0, 2]] fails just as falling times do.
void check_times(Section& s, const std::string& key, const Table& t) {
    if (t.empty()) s.fail(key, "the table needs at least one row [time, value]");
    for (std::size_t i = 1; i < t.size(); ++i)
        if (t[i].first <= t[i - 1].first) s.fail(key, "the times must increase row by row");
}

void read_head(Section& s, Boundary& b) {
    // Exactly one of head and table must be given: both present and both absent compare equal and
    // end the build.
    if (s.has("head") == s.has("table"))
        s.fail("", "a head boundary takes either head (constant) or table [[time, head], ...]");
    if (s.has("head")) {
        b.head = s.number("head", 0);
    } else {
        // Only the table form changes the kind here; the constant form leaves b.kind as it was.
        b.kind = BoundaryKind::HeadTable;
        b.table = s.pairs("table");
        check_times(s, "table", b.table);
    }
    b.far_head = s.boolean("far_head", false);
}

void read_flux(Section& s, Boundary& b) {
    // Flux is set first and becomes FluxTable below only when a table is given instead of a
    // constant.
    b.kind = BoundaryKind::Flux;
    if (s.has("flux") == s.has("table"))
        s.fail("",
               "a flux boundary takes either flux (constant) or table [[time, discharge], ...]");
    if (s.has("flux")) {
        b.flux = s.number("flux", 0);
    } else {
        b.kind = BoundaryKind::FluxTable;
        b.table = s.pairs("table");
        check_times(s, "table", b.table);
    }
}

void read_surface(Section& s, Boundary& b) {
    b.kind = BoundaryKind::Surface;
    b.rate = s.required_number("rate");
    b.min_pressure_head = s.required_number("min_pressure_head");
    // A least pressure head above 0 is refused; 0 and negative values pass.
    if (b.min_pressure_head > 0) s.fail("min_pressure_head", "must be 0 or negative");
    b.rate_table = s.pairs("rate_table");
    // Only a given rate_table is checked: its times must rise, and it must have at least two rows.
    if (s.has("rate_table")) {
        check_times(s, "rate_table", b.rate_table);
        if (b.rate_table.size() < 2) s.fail("rate_table", "at least two rows [time, rate]");
    }
}

void read_well(Section& s, Boundary& b) {
    b.kind = BoundaryKind::Well;
    b.radius = s.required_number("radius");
    b.tubing_radius = s.number("tubing_radius", 0);
    b.discharge = s.required_number("discharge");
    b.level = s.required_number("level");
    b.relaxation = s.number("relaxation", 0);
    // Written as !(radius > tubing_radius), so a NaN also fails. With the default tubing radius of
    // 0 the radius must be positive, and a negative tubing radius fails with the same message.
    if (!(b.radius > b.tubing_radius) || b.tubing_radius < 0)
        s.fail("radius", "the well radius must exceed the tubing radius");
}

} // namespace

void read_boundaries(Section& boundaries, Model& model) {
    // These counters make a second surface group or a second well group fail at that group's own
    // section.
    int surfaces = 0, wells = 0;
    for (const std::string& name : boundaries.keys()) {
        Section s = boundaries.section(name);
        Boundary b;
        b.origin = s.origin();
        b.group = name;
        // The type maps to 0 to 4, or to -1 when it is absent; a seepage boundary is read inline,
        // with pressure_head defaulting to 0.
        const int type = s.choice(
            "type", {{"head", 0}, {"flux", 1}, {"seepage", 2}, {"surface", 3}, {"well", 4}}, -1);
        if (type < 0) s.fail("", "a boundary needs its type: head, flux, seepage, surface or well");
        if (type == 0) read_head(s, b);
        if (type == 1) read_flux(s, b);
        if (type == 2) {
            b.kind = BoundaryKind::Seepage;
            b.head = s.number("pressure_head", 0);
        }
        if (type == 3 && ++surfaces > 1)
            s.fail("type",
                   "only one surface boundary: put all surface curves in one physical group");
        if (type == 3) read_surface(s, b);
        if (type == 4 && ++wells > 1) s.fail("type", "only one well");
        if (type == 4) read_well(s, b);
        s.finish();
        model.boundaries.push_back(b);
    }
}

// Each key under heads maps a group to a number. The inactive list and the time block are read
// only when with_time is set, with fallback passed on to read_time_control.
StageChange read_stage_change(Section& stage, bool with_time, const TimeControl& fallback) {
    StageChange c;
    c.origin = stage.origin();
    Section heads = stage.section("heads");
    for (const std::string& group : heads.keys()) c.heads[group] = heads.number(group, 0);
    heads.finish();
    c.free = stage.texts("free");
    if (with_time) {
        c.inactive = stage.texts("inactive");
        Section time = stage.section("time");
        c.time = read_time_control(time, fallback);
        time.finish();
    }
    stage.finish();
    return c;
}

} // namespace build
