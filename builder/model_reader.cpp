#include "builder/model_reader.hpp"

#include "builder/soil_units.hpp"
#include "common/app/failure.hpp"
#include "solver/linalg/solver_table.hpp"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <map>
#include <sstream>

namespace build {

namespace {

void read_control(Section& top, Model& m) {
    m.title = top.text("title", m.title);
    if (m.title.size() > 80) top.fail("title", "at most 80 characters");
    m.mesh = top.text("mesh", "");
    if (m.mesh.empty()) top.fail("", "the key 'mesh' (the .msh or .geo file) is missing");
    m.IFLOW = top.choice("flow", {{"horizontal", 0}, {"axisymmetric", 1}, {"vertical", 2}}, 2);
    m.ICONF = top.choice("regime", {{"confined", 1}, {"unconfined", 0}}, 1);
    m.KSTAGE = top.choice("analysis",
                          {{"steady", 1},
                           {"steady-then-transient", 0},
                           {"transient", -1},
                           {"transient-then-steady", -2}},
                          1);
    m.VELC = top.choice("velocities", {{"none", 0}, {"darcy", 1}, {"pore", 2}}, 0);
    // Built models take the form that conserves mass, whose balance closes
    // on the coarse first steps of a transient; the capacity form on request.
    m.storage_form = top.choice("storage", {{"capacity", 0}, {"conservative", 1}}, 1);
    m.OMEGA = top.number("omega", 0);
    m.print_times = top.numbers("print_times");
    for (std::size_t i = 1; i < m.print_times.size(); ++i)
        if (m.print_times[i] <= m.print_times[i - 1])
            top.fail("print_times", "the times must increase");
}

void read_time(Section& time, Model& m) {
    m.time = read_time_control(time, m.time);
    // The solver iterates no step, steady ones included, whose limit is 0, so
    // an unconfined model left at 0 would be solved once with the starting
    // heads' conductivities and end as if it had converged.
    m.ITMAX = time.integer("max_iterations", m.ICONF == 0 ? 3 : 0);
    if (m.ICONF == 0 && m.ITMAX < 1)
        time.fail("max_iterations", "must be at least 1 with regime = \"unconfined\": at 0 "
                                    "no step is iterated, steady steps included");
    m.ITMAX0 = time.integer("max_iterations_steady", 0);
    m.NRECUL = time.integer("restarts", 0);
    m.ITHETA = time.choice("weighting", {{"crank-nicolson", 0}, {"implicit", 1}}, 0);
    time.finish();
}

void read_solver(Section& solver, Model& m) {
    m.solver_given = solver.has("kind");
    m.solver_origin = m.solver_given ? solver.origin("kind") : solver.origin();
    std::map<std::string, int> kinds; // the solver's own names of its solvers
    for (const seep::SolverEntry& e : seep::solver_entries()) kinds[e.name] = e.NSOLV;
    m.NSOLV = solver.choice("kind", kinds, 0);
    if (solver.has("pools")) {
        const std::vector<double> p = solver.numbers("pools");
        const bool whole = std::all_of(p.begin(), p.end(), [](double v) {
            return v >= 0 && v <= 9e18 && v == static_cast<double>(static_cast<long long>(v));
        });
        if (p.size() != 3 || !whole)
            solver.fail("pools", "three whole numbers of words [POOLR, POOLD, POOLI], as lines "
                                 "12-14 of the run's WORK.LST give them");
        m.pools = {static_cast<long long>(p[0]), static_cast<long long>(p[1]),
                   static_cast<long long>(p[2])};
    }
    m.PCGTOL = solver.number("pcg_tolerance", 0);
    m.PCGFAC = solver.integer("pcg_factor", 0);
    // In memory unless asked otherwise: the scratch-file copies refuse models
    // of more than 8192 nodes, which most meshed sections exceed.
    m.INCOR = solver.boolean("in_memory", true) ? 1 : 0;
    m.ICON = solver.boolean("quiet", false) ? 1 : 0;
    m.IMESH = solver.boolean("mesh_check_only", false) ? 1 : 0;
    solver.finish();
}

// Each a name of gmsh's language (letters, digits and '_', not starting
// with a digit), as DefineConstant declares it.
void read_geometry(Section& geometry, Model& m) {
    for (const std::string& name : geometry.keys()) {
        const bool word = !name.empty() && !std::isdigit(static_cast<unsigned char>(name[0])) &&
                          std::all_of(name.begin(), name.end(), [](char c) {
                              return std::isalnum(static_cast<unsigned char>(c)) || c == '_';
                          });
        if (!word)
            geometry.fail(name, "not a name a .geo file can declare (letters, digits and _)");
        m.geometry[name] = {geometry.origin(name), geometry.number(name, 0)};
    }
    geometry.finish();
}

void read_initial(Section& initial, Model& m) {
    int given = 0;
    for (const auto& [key, kind] : {std::pair{"pressure_head", InitialState::PressureHead},
                                    std::pair{"head", InitialState::Head},
                                    std::pair{"water_table", InitialState::WaterTable}}) {
        if (!initial.has(key)) continue;
        if (++given > 1) initial.fail(key, "give one of pressure_head, head and water_table");
        m.initial.kind = kind;
        m.initial.value = initial.number(key, 0);
    }
    if (initial.has("head_slope")) {
        const std::vector<double> slope = initial.numbers("head_slope");
        if (slope.size() != 2 || m.initial.kind != InitialState::Head)
            initial.fail("head_slope", "two numbers [d/dx, d/dy] that go with head");
        m.initial.slope_x = slope[0];
        m.initial.slope_y = slope[1];
    }
    if (initial.has("min_pressure_head"))
        m.initial.min_pressure_head = initial.number("min_pressure_head", 0);
    initial.finish();
}

// The confined default suits only models that are confined by nature: with
// seepage faces, a soil surface or a well it keeps every node saturated and
// the faces never drain, which runs and answers wrongly without a word.
void require_regime(Section& top, const Model& m, bool regime_given) {
    if (regime_given) return;
    for (const Boundary& b : m.boundaries) {
        const bool free_surface = b.kind == BoundaryKind::Seepage ||
                                  b.kind == BoundaryKind::Surface || b.kind == BoundaryKind::Well;
        if (free_surface)
            top.fail("", "the key 'regime' is missing: the boundary '" + b.group +
                             "' (a seepage face, soil surface or well) needs regime = "
                             "\"unconfined\", or regime = \"confined\" to keep every node "
                             "saturated");
    }
}

std::string shown(double v) {
    std::ostringstream text;
    text << v;
    return text.str();
}

double last_transient_end(const Model& m) {
    double end = m.time.end;
    for (const StageChange& s : m.stages) end = std::max(end, s.time.end);
    return end;
}

// The solver extrapolates a time table past its last row, so a hydrograph
// that ends before a transient stage does would drive its boundary on along
// the slope of its last two rows. Each stage starts its time at 0.
void refuse_short_tables(const Model& m) {
    if (m.KSTAGE == 1) return;
    const double end = last_transient_end(m);
    for (const Boundary& b : m.boundaries) {
        const bool table = b.kind == BoundaryKind::HeadTable || b.kind == BoundaryKind::FluxTable;
        if (table && b.table.size() > 1 && b.table.back().first < end)
            fail_at(m.path, b.origin,
                    "table: the table ends at time " + shown(b.table.back().first) +
                        ", before the end of the run's transient stage (" + shown(end) +
                        "); extend it to that time");
    }
}

} // namespace

TimeControl read_time_control(Section& time, const TimeControl& fallback) {
    TimeControl t;
    t.dt = time.number("dt", fallback.dt);
    t.dt_max = time.number("dt_max", fallback.dt_max);
    t.growth = time.number("growth", fallback.growth);
    t.end = time.number("end", fallback.end);
    t.tolerance = time.number("tolerance", fallback.tolerance);
    if (t.dt <= 0) time.fail("dt", "the time step must be positive");
    if (t.dt_max < t.dt) time.fail("dt_max", "must not be below dt");
    if (t.end <= 0) time.fail("end", "the final time must be positive");
    return t;
}

Model read_model(const std::string& path) {
    toml::table root;
    try {
        root = toml::parse_file(path);
    } catch (const toml::parse_error& e) {
        const int line = static_cast<int>(e.source().begin.line);
        fail_at(path, {"", line}, std::string(e.description()));
    }
    Model m;
    m.path = path;
    m.model_dir = std::filesystem::path(path).parent_path().string();
    Section top(path, root, "", 1);
    const bool regime_given = top.has("regime");
    read_control(top, m);
    Section units = top.section("units");
    read_units(units, m.units);
    Section time = top.section("time");
    read_time(time, m);
    Section solver = top.section("solver");
    read_solver(solver, m);
    Section geometry = top.section("geometry");
    read_geometry(geometry, m);
    Section initial = top.section("initial");
    read_initial(initial, m);
    Section soils = top.section("soils");
    read_soils(soils, m);
    Section materials = top.section("materials");
    m.materials_origin = materials.origin();
    read_materials(materials, m);
    Section boundaries = top.section("boundaries");
    read_boundaries(boundaries, m);
    require_regime(top, m, regime_given);
    if (top.has("transient")) {
        if (m.KSTAGE != 0)
            top.fail("transient", "only an analysis \"steady-then-transient\" has this block");
        Section t = top.section("transient");
        m.transient = read_stage_change(t, false, m.time);
    } else if (m.KSTAGE == 0) {
        m.transient = StageChange{}; // the transient stage keeps the steady conditions
    }
    if (top.has("stages")) {
        const toml::array* list = root.get("stages")->as_array();
        if (!list || !list->is_array_of_tables())
            top.fail("stages", "a list of tables [[stages]] is expected");
        top.take("stages");
        for (std::size_t i = 0; i < list->size(); ++i) {
            const toml::node& n = *list->get(i);
            Section s(path, *n.as_table(), "stages[" + std::to_string(i + 1) + "]",
                      static_cast<int>(n.source().begin.line));
            m.stages.push_back(read_stage_change(s, true, m.time));
        }
        if (m.KSTAGE == 1 || m.KSTAGE == -2)
            top.fail("stages", "further transient stages need an analysis ending in a transient");
    }
    // The solver stops (code 9999) when the print-out times run out before
    // the end of a transient stage; the list serves every stage.
    if (m.KSTAGE != 1 && !m.print_times.empty()) {
        const double last_end = last_transient_end(m);
        if (m.print_times.back() < last_end)
            top.fail("print_times", "the last print-out time must reach the end of every "
                                    "transient stage (" +
                                        std::to_string(last_end) + ")");
    }
    refuse_short_tables(m);
    // read with the mesh by the observation writer
    top.take("units");
    top.take("observations");
    top.finish();
    return m;
}

} // namespace build
