/*
 * Writes an ObservationFile as TOML text. The order is [units] when either unit is set, then the
 * node and element sets, then [budgets], then one [observations.NAME] table per observation in
 * file order. A file with nothing set gives an empty string.
 */
#include "solver/observe/observation_text.hpp"

#include <cstdio>

namespace obs {

namespace {

// %.17g keeps every bit of a double, so reading it back gives the same value. A result such as "3"
// becomes "3.0". Text holding '.', an exponent, or the n or i of nan and inf already reads as a
// float.
std::string number(double v) {
    char text[40];
    std::snprintf(text, sizeof text, "%.17g", v);
    std::string s = text;
    // a whole number stays a float in TOML
    if (s.find_first_of(".eEni") == std::string::npos) s += ".0";
    return s;
}

std::string pair(const std::array<double, 2>& xy) {
    std::string s = "[";
    s += number(xy[0]);
    s += ", ";
    s += number(xy[1]);
    s += "]";
    return s;
}

std::string quoted(const std::string& s) {
    return "\"" + s + "\"";
}

std::string list(const std::vector<int>& v) {
    std::string s = "[";
    for (std::size_t i = 0; i < v.size(); ++i) {
        // A line break after every 16 numbers, e.g. 20 members give 16 on the first line and 4 on
        // an indented second.
        if (i > 0) s += (i % 16 == 0) ? ",\n  " : ", ";
        s += std::to_string(v[i]);
    }
    return s + "]";
}

void sets(const char* title, const std::vector<NamedSet>& v, std::string& out) {
    // An empty collection writes no table at all.
    if (v.empty()) return;
    out += std::string("\n[") + title + "]\n";
    for (const NamedSet& s : v) out += quoted(s.name) + " = " + list(s.members) + "\n";
}

void observation(const Observation& o, std::string& out) {
    // Each field is written only when it holds a value: a point, a node above zero, a non-empty
    // list or name, or a set optional. The exception is x, written for every water-table
    // observation whatever its value.
    out += "\n[observations." + o.name + "]\nkind = " + quoted(kind_name(o.kind)) + "\n";
    if (o.point) out += "point = " + pair(*o.point) + "\n";
    if (o.node > 0) out += "node = " + std::to_string(o.node) + "\n";
    if (!o.nodes.empty()) out += "nodes = " + list(o.nodes) + "\n";
    if (!o.elements.empty()) out += "elements = " + list(o.elements) + "\n";
    if (!o.element_set.empty()) out += "element_set = " + quoted(o.element_set) + "\n";
    if (!o.group.empty()) out += "group = " + quoted(o.group) + "\n";
    if (o.kind == Kind::WaterTable) out += "x = " + number(o.x) + "\n";
    if (o.from) out += "from = " + pair(*o.from) + "\n";
    if (o.to) out += "to = " + pair(*o.to) + "\n";
    if (o.critical) out += "critical = " + number(*o.critical) + "\n";
    if (!o.line.empty()) {
        out += "line = [";
        for (std::size_t k = 0; k < o.line.size(); ++k) {
            if (k > 0) out += ", ";
            out += pair(o.line[k]);
        }
        out += "]\n";
    }
}

} // namespace

std::string observation_text(const ObservationFile& file) {
    std::string out;
    if (!file.length_unit.empty() || !file.time_unit.empty()) {
        out += "[units]\n";
        if (!file.length_unit.empty()) out += "length = " + quoted(file.length_unit) + "\n";
        if (!file.time_unit.empty()) out += "time = " + quoted(file.time_unit) + "\n";
    }
    sets("node_sets", file.node_sets, out);
    sets("element_sets", file.element_sets, out);
    if (!file.budget_groups.empty()) {
        out += "\n[budgets]\ngroups = [";
        for (std::size_t i = 0; i < file.budget_groups.size(); ++i)
            out += (i > 0 ? ", " : "") + quoted(file.budget_groups[i]);
        out += "]\n";
    }
    for (const Observation& o : file.observations) observation(o, out);
    return out;
}

} // namespace obs
