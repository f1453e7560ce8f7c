/*
 * Writes the solver's input data file as text, built in the order the solver reads it. That order
 * is: control records, elements, boundary records, time control, materials, nodes, then the stage
 * records. Every field comes from I(value, width) or F(value). Node and element numbers are
 * written from 1, not 0. Counts in the control records (seepage nodes, head and flux tables and
 * their widest sizes, table sizes) are taken from the same BoundaryData and SoilTables whose
 * records follow, so the two must stay in step.
 */
#include "builder/input_writer.hpp"

#include "builder/fields.hpp"

#include <algorithm>

namespace build {

namespace {

// Values `per_line` to a line in fields of `width` columns; an empty list
// still takes its one (empty) line, as the solver reads one.
std::string int_lines(const std::vector<long long>& values, int per_line, int width) {
    std::string out;
    for (std::size_t i = 0; i < values.size(); ++i) {
        out += I(values[i], width);
        // A line ends after every per_line values or at the last one. For example, 15 values at 7
        // to a line give lines of 7, 7 and 1.
        if ((i + 1) % per_line == 0 || i + 1 == values.size()) out += '\n';
    }
    return values.empty() ? "\n" : out;
}

std::string pair_lines(const Table& rows) {
    std::string out;
    for (std::size_t i = 0; i < rows.size(); ++i) {
        out += F(rows[i].first) + F(rows[i].second);
        // Three (x, y) pairs go to a line.
        if ((i + 1) % 3 == 0 || i + 1 == rows.size()) out += '\n';
    }
    return rows.empty() ? "\n" : out;
}

std::vector<long long> numbered(const std::vector<int>& nodes) {
    std::vector<long long> out;
    // Shifts 0-based node indices to the solver's numbering from 1.
    for (int n : nodes) out.push_back(n + 1);
    return out;
}

bool has_tables(const BuiltModel& b) {
    return std::any_of(b.soils.begin(), b.soils.end(),
                       [](const Soil* s) { return s->model != SoilModel::Saturated; });
}

// Returns the largest node count, or the largest table row count, over the groups, or 0 when there
// are none.
template <class Groups> std::size_t widest(const Groups& groups, bool nodes) {
    std::size_t w = 0;
    for (const TimedGroup& g : groups) w = std::max(w, nodes ? g.nodes.size() : g.table.size());
    return w;
}

} // namespace

std::string control_records(const BuiltModel& b) {
    const Model& m = b.model;
    const BoundaryData& bd = b.boundaries;
    // A well under IFLOW 1 is written with IFLOW 3.
    const int IFLOW = bd.well && m.IFLOW == 1 ? 3 : m.IFLOW;
    const int NUMMAT = static_cast<int>(b.mesh.surfaces.size());
    // ITABLE is 0 when any soil is not Saturated, in which case every material's tables follow.
    // The same test decides whether sizes and tables are written below.
    const int ITABLE = has_tables(b) ? 0 : -1;
    const int NSF = static_cast<int>(bd.seepage.size());
    std::string out = m.title.substr(0, 80) + '\n';
    out += I(b.mesh.nodes(), 10) + I(static_cast<long long>(b.mesh.elements.size()), 10) +
           I(IFLOW, 5) + I(m.ICONF, 5) + I(NUMMAT, 5) + I(0, 5) + I(ITABLE, 5) + I(m.ITMAX, 5) +
           I(m.ITHETA, 5) + I(NSF, 5) + '\n';
    out += I(static_cast<long long>(bd.head_tables.size()), 5) +
           I(widest(bd.head_tables, true), 5) + I(widest(bd.head_tables, false), 5) + F(m.OMEGA) +
           I(0, 5) + '\n';
    if (bd.well)
        out += I(1, 10) + I(bd.well->bottom + 1, 10) + I(bd.well->top + 1, 10) + I(1, 10) +
               I(0, 10) + '\n';
    else
        out += I(0, 10) + I(0, 10) + I(0, 10) + I(0, 10) + I(0, 10) + '\n';
    const std::size_t NINF = bd.surface ? bd.surface->nodes.size() : 0;
    const std::size_t NTINF = bd.surface ? bd.surface->rate_table.size() : 0;
    out += I(NINF, 5) + I(NTINF, 5) + I(static_cast<long long>(bd.flux_tables.size()), 5) +
           I(widest(bd.flux_tables, true), 5) + I(widest(bd.flux_tables, false), 5) + I(0, 5) +
           I(m.storage_form, 5) + '\n';
    const int NT = static_cast<int>(m.print_times.size());
    // Fourteen values, each in 5 columns, on one record.
    for (int v : {m.NRECUL, NT, m.ITMAX0, m.KSTAGE, NSF, 0, m.VELC, m.IMESH, m.INCOR, 0, 0, 0,
                  m.NSOLV, m.ICON})
        out += I(v, 5);
    out += '\n';
    if (ITABLE != -1) {
        std::vector<long long> sizes;
        for (const SoilTables& t : b.tables) {
            sizes.push_back(static_cast<long long>(t.conductivity.size()));
            sizes.push_back(static_cast<long long>(t.retention.size()));
        }
        // Two sizes per material, conductivity then retention, 14 to a line.
        out += int_lines(sizes, 14, 5);
    }
    return out;
}

namespace {

std::string element_records(const BuiltModel& b) {
    std::string out;
    out.reserve(b.mesh.elements.size() * 66);
    for (std::size_t e = 0; e < b.mesh.elements.size(); ++e) {
        const MeshElement& el = b.mesh.elements[e];
        out += I(static_cast<long long>(e + 1), 10);
        // A triangle's fourth corner is written as 0.
        for (int k = 0; k < 4; ++k) out += I(k < el.count ? el.corners[k] + 1 : 0, 10);
        // map::at throws std::out_of_range when a physical surface has no entry in materials.
        const double angle = b.model.materials.at(b.mesh.surfaces[el.material]).angle;
        out += I(el.material + 1, 5) + F(angle) + '\n';
    }
    return out;
}

std::string timed_groups(const std::vector<TimedGroup>& groups) {
    std::string out;
    // Each group writes its node count and then its nodes. Only after all the groups come the
    // table lengths and then the tables themselves.
    for (const TimedGroup& g : groups)
        out += I(static_cast<long long>(g.nodes.size()), 5) + '\n' +
               int_lines(numbered(g.nodes), 7, 10);
    std::vector<long long> lengths;
    for (const TimedGroup& g : groups) lengths.push_back(static_cast<long long>(g.table.size()));
    out += int_lines(lengths, 14, 5);
    for (const TimedGroup& g : groups) out += pair_lines(g.table);
    return out;
}

std::string boundary_records(const BuiltModel& b) {
    const BoundaryData& bd = b.boundaries;
    std::string out;
    for (const auto& [node, head] : bd.seepage) out += I(node + 1, 10) + F(head) + '\n';
    if (bd.surface) {
        out += F(bd.surface->rate) + F(bd.surface->min_pressure_head) + '\n';
        out += int_lines(numbered(bd.surface->nodes), 7, 10);
        // The rate table is written only when it has rows.
        if (!bd.surface->rate_table.empty()) out += pair_lines(bd.surface->rate_table);
    }
    if (!bd.head_tables.empty()) out += timed_groups(bd.head_tables);
    if (!bd.flux_tables.empty()) out += timed_groups(bd.flux_tables);
    if (bd.well) {
        const WellData& w = *bd.well;
        out += int_lines({w.bottom + 1, w.bottom + 2}, 7, 10);
        out +=
            F(w.radius) + F(w.tubing_radius) + F(w.discharge) + F(w.level) + F(w.relaxation) + '\n';
    }
    return out;
}

std::string time_records(const Model& m) {
    const TimeControl& t = m.time;
    std::string out = F(t.dt) + F(t.dt_max) + F(t.growth) + F(t.end) + F(t.tolerance) +
                      F(m.PCGTOL) + I(m.PCGFAC, 5) + '\n';
    for (std::size_t i = 0; i < m.print_times.size(); ++i) {
        out += F(m.print_times[i]);
        // Seven times to a line; with no print times, no line is written at all.
        if ((i + 1) % 7 == 0 || i + 1 == m.print_times.size()) out += '\n';
    }
    return out;
}

std::string material_records(const BuiltModel& b) {
    std::string out;
    for (const Soil* s : b.soils)
        out += F(s->kx) + F(s->kz) + F(s->theta_s) + F(s->specific_storage) + F(s->theta_r) + F(0) +
               '\n';
    // Matches the ITABLE choice in control_records, so the tables are written only when their
    // sizes were.
    if (!has_tables(b)) return out;
    for (const SoilTables& t : b.tables)
        out += pair_lines(t.conductivity) + pair_lines(t.retention);
    return out;
}

std::string node_records(const BuiltModel& b) {
    std::string out;
    out.reserve(b.mesh.nodes() * 56);
    for (int n = 0; n < b.mesh.nodes(); ++n) {
        // Requires boundaries.nodes to hold a state for every mesh node.
        const NodeState& s = b.boundaries.nodes[n];
        out += I(n + 1, 10) + I(s.code, 5) + F(b.mesh.x[n]) + F(b.mesh.y[n]) + F(s.pressure) +
               F(s.flux) + '\n';
    }
    return out;
}

} // namespace

std::string input_text(const BuiltModel& built) {
    return control_records(built) + element_records(built) + boundary_records(built) +
           time_records(built.model) + material_records(built) + node_records(built) +
           stage_records(built);
}

} // namespace build
