/*
 * Reads an observation file written in TOML into an ObservationFile: units, named node and element
 * sets, budget groups and the observations. A Reader wraps one table with its dotted path and
 * line, so every refusal goes through fail_at naming the file, line and key. sub gives the Reader
 * of a nested table. Sets are read before budgets and observations because both look names up in
 * them, and the observations are put back in file order after reading. The keys each kind accepts
 * come from the kinds table.
 */
#include "solver/observe/observation_file.hpp"
#include "solver/observe/observation_tables.hpp"

#include "common/app/key_failure.hpp"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <toml++/toml.h>

namespace obs {

namespace {

// What the file asks of each kind besides its name and columns (which the
// vocabulary holds).
struct KindEntry {
    Kind kind;
    std::vector<std::vector<const char*>> choices; // one key of each group; groups all needed
    std::vector<const char*> optional = {};        // keys that may be left out
    // Members are initialized in declaration order, so kind is set before name and columns are
    // derived from it.
    const char* name = vocabulary::observation_kind(kind).name.data();
    std::vector<std::string> columns = endings(kind);

    static std::vector<std::string> endings(Kind kind) {
        std::vector<std::string> out;
        for (std::string_view end : vocabulary::observation_kind(kind).columns)
            out.emplace_back(end);
        return out;
    }
};

const std::vector<KindEntry>& kinds() {
    // Each inner list is a group of alternatives, exactly one of which must be given. Gradient
    // line needs both from and to, and may add the three critical keys. Head needs point or node.
    static const std::vector<KindEntry> table = {
        {Kind::Head, {{"point", "node"}}},
        {Kind::Pressure, {{"point", "node"}}},
        {Kind::Saturation, {{"point", "node"}}},
        {Kind::WaterContent, {{"point", "node"}}},
        {Kind::Flux, {{"group", "nodes"}}},
        {Kind::WaterTable, {{"x"}}},
        {Kind::Gradient, {{"elements", "element_set", "group"}}},
        {Kind::SeepageFace, {{"group", "nodes"}}},
        {Kind::GradientLine,
         {{"from"}, {"to"}},
         {"critical", "submerged_unit_weight", "water_unit_weight"}},
        {Kind::SectionFlux, {{"line"}}},
    };
    return table;
}

const KindEntry& entry(Kind kind) {
    for (const KindEntry& k : kinds())
        if (k.kind == kind) return k;
    // A kind missing from the table falls back to the first entry.
    return kinds().front();
}

int line_of(const toml::node& n, int fallback) {
    const int line = static_cast<int>(n.source().begin.line);
    return line > 0 ? line : fallback;
}

// One table with its dotted path, reading keys and refusing what it does not know.
struct Reader {
    const std::string& file;
    const toml::table& table;
    std::string path;
    int line;

    Place place(const std::string& key) const {
        const toml::node* n = table.get(key);
        // With path "observations.h1" and key "node", this gives "observations.h1.node", at the
        // key's line when it has one.
        return {path.empty() ? key : path + "." + key, n ? line_of(*n, line) : line};
    }
    [[noreturn]] void fail(const std::string& key, const std::string& what) const {
        // An empty key blames the table itself at its path and line.
        fail_at(file, key.empty() ? Place{path, line} : place(key), what);
    }
    void only(const std::vector<std::string>& known) const {
        for (const auto& [k, v] : table) {
            const std::string key(k.str());
            // The first key not in the list fails, and the message names every known key.
            if (std::find(known.begin(), known.end(), key) == known.end()) {
                std::string list;
                for (const std::string& s : known) list += (list.empty() ? "" : ", ") + s;
                fail(key, "unknown key (known here: " + list + ")");
            }
        }
    }
    std::string text(const std::string& key) const {
        // The key must be present, since get's result is used directly. Callers test contains
        // first, or reach here only for keys already found.
        const auto v = table.get(key)->value<std::string>();
        if (!v || !table.get(key)->is_string()) fail(key, "a text in quotes is expected");
        return *v;
    }
    // nan would pass every test of place (each comparison with it is
    // false) and inf lies nowhere: both are refused where they are read.
    double number(const toml::node& n, const std::string& key, const char* expected,
                  const char* finite) const {
        const auto v = n.value<double>();
        // Integers are taken as numbers alongside floats.
        if (!v || !(n.is_floating_point() || n.is_integer())) fail(key, expected);
        if (!std::isfinite(*v))
            fail(key, std::string(finite) + ", not " + (std::isnan(*v) ? "nan" : "inf"));
        return *v;
    }
    double number(const std::string& key) const {
        return number(*table.get(key), key, "a number is expected", "a finite number is expected");
    }
    int positive(const toml::node& n, const std::string& key) const {
        const auto v = n.value<long long>();
        // The upper bound keeps the cast to int exact.
        if (!n.is_integer() || !v || *v < 1 || *v > 2147483647)
            fail(key, "a positive whole number is expected");
        return static_cast<int>(*v);
    }
    std::vector<int> numbers(const std::string& key) const {
        const toml::array* a = table.get(key)->as_array();
        // An empty list is refused like a missing one.
        if (!a || a->empty()) fail(key, "a list of positive whole numbers is expected");
        std::vector<int> out;
        for (const toml::node& n : *a) out.push_back(positive(n, key));
        return out;
    }
    Reader sub(const std::string& key) const {
        const toml::table* t = table.get(key)->as_table();
        if (!t) fail(key, "a table is expected");
        // The nested Reader's path and line are the key's, so its failures name paths like
        // "observations.h1.kind".
        return {file, *t, place(key).key, place(key).line};
    }
};

// A name that can head a CSV column as it is.
void check_name(const Reader& r, const std::string& key) {
    // "a.b-1" passes. "a b" and an empty name fail.
    const bool plain = !key.empty() && std::all_of(key.begin(), key.end(), [](char c) {
        return std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '-' || c == '.';
    });
    if (!plain) r.fail(key, "a name of letters, digits, '_', '-' and '.' is expected");
    if (key == "stage" || key == "step" || key == "time")
        r.fail(key, "the name of one of the first columns; choose another");
}

std::vector<NamedSet> read_sets(const Reader& r) {
    std::vector<NamedSet> sets;
    for (const auto& [k, v] : r.table) {
        const std::string key(k.str());
        // Every key of the table is a set name, and its value must be a non-empty list of positive
        // whole numbers.
        sets.push_back({key, r.numbers(key), r.place(key)});
    }
    return sets;
}

// A unit stands unquoted in a cell of the observations file's units line, so
// that the line has as many cells as the header has names.
std::string unit(const Reader& r, const std::string& key) {
    const std::string u = r.text(key);
    for (char c : u)
        if (c == ',' || c == '"' || std::iscntrl(static_cast<unsigned char>(c)))
            r.fail(key, "a unit without commas, quotes or line breaks is expected");
    return u;
}

void read_units(const Reader& r, ObservationFile& f) {
    // Both units are optional, but any other key is refused.
    r.only({"length", "time"});
    if (r.table.contains("length")) f.length_unit = unit(r, "length");
    if (r.table.contains("time")) f.time_unit = unit(r, "time");
}

// The balance file heads a group's running totals "cum_NAME.in", so groups
// "a" and "cum_a" would share a column.
void check_running_totals(const Reader& r, const std::vector<std::string>& groups) {
    for (const std::string& g : groups) {
        const std::string total = kRunningTotal + g;
        // Each group's total name is checked against the whole list, so a clash is found whichever
        // of the two is listed first.
        if (std::count(groups.begin(), groups.end(), total))
            r.fail("groups", "the groups '" + g + "' and '" + total +
                                 "' would head the same balance column '" + total +
                                 ".in'; rename one of the node sets");
    }
}

void read_budgets(const Reader& r, ObservationFile& f) {
    r.only({"groups"});
    // The place is kept even when groups is absent; it then falls back to the table's line.
    f.budgets_place = r.place("groups");
    if (!r.table.contains("groups")) return;
    const toml::array* a = r.table.get("groups")->as_array();
    if (!a) r.fail("groups", "a list of node-set names is expected");
    for (const toml::node& n : *a) {
        const auto name = n.value<std::string>();
        if (!name || !n.is_string()) r.fail("groups", "a list of node-set names is expected");
        // This lookup needs node_sets to be read before budgets, as read_observation_file does.
        if (!find_set(f.node_sets, *name))
            r.fail("groups", "no node set '" + *name + "' in [node_sets]");
        if (std::count(f.budget_groups.begin(), f.budget_groups.end(), *name))
            r.fail("groups", "the group '" + *name + "' is listed twice");
        f.budget_groups.push_back(*name);
    }
    check_running_totals(r, f.budget_groups);
}

const KindEntry& kind_of(const Reader& r) {
    // The kind is read first because it decides which other keys are known.
    if (!r.table.contains("kind")) r.fail("", "the key 'kind' is missing");
    const std::string name = r.text("kind");
    for (const KindEntry& k : kinds())
        if (name == k.name) return k;
    std::string list;
    for (const KindEntry& k : kinds()) list += (list.empty() ? "" : ", ") + std::string(k.name);
    // fail does not return, so no value is needed after it.
    r.fail("kind", "'" + name + "' is not a kind of observation (" + list + ")");
}

std::array<double, 2> point(const Reader& r, const toml::node& n, const std::string& key) {
    const toml::array* a = n.as_array();
    // Exactly two elements are accepted, and each must be a finite number.
    if (!a || a->size() != 2) r.fail(key, "two numbers [x, y] are expected");
    std::array<double, 2> xy{};
    for (std::size_t i = 0; i < 2; ++i)
        xy[i] = r.number(*a->get(i), key, "two numbers [x, y] are expected",
                         "two finite numbers [x, y] are expected");
    return xy;
}

std::vector<std::array<double, 2>> polyline(const Reader& r, const std::string& key) {
    const toml::array* a = r.table.get(key)->as_array();
    const char* expected = "a list of two or more points [[x, y], [x, y], ...] is expected";
    if (!a || a->size() < 2) r.fail(key, expected);
    std::vector<std::array<double, 2>> out;
    for (const toml::node& n : *a) {
        if (!n.is_array()) r.fail(key, expected);
        out.push_back(point(r, n, key));
        // Only neighbouring points are compared, with 1-based numbers in the message. If the third
        // point repeats the second, it names "points 2 and 3". A path may still return to an
        // earlier point.
        if (out.size() > 1 && out.back() == out[out.size() - 2])
            r.fail(key, "the points " + std::to_string(out.size() - 1) + " and " +
                            std::to_string(out.size()) + " are the same: a segment has no length");
    }
    return out;
}

double positive_number(const Reader& r, const std::string& key) {
    const double v = r.number(key);
    char text[40];
    // %.9g shows the refused value. !(v > 0) refuses zero and negatives; nan was already refused
    // by number.
    std::snprintf(text, sizeof text, "%.9g", v);
    if (!(v > 0.0)) r.fail(key, std::string("a positive number is expected, not ") + text);
    return v;
}

// The critical gradient: given, or the submerged unit weight of the soil over
// the unit weight of water (both in one unit).
void read_critical(const Reader& r, Observation& o) {
    const bool given = r.table.contains("critical");
    const bool submerged = r.table.contains("submerged_unit_weight");
    const bool water = r.table.contains("water_unit_weight");
    // Critical with either weight fails, and so does one weight alone. With submerged 10 and water
    // 9.81, critical is about 1.019.
    if (given && (submerged || water))
        r.fail(submerged ? "submerged_unit_weight" : "water_unit_weight",
               "give critical or the two unit weights, not both");
    if (submerged != water)
        r.fail(submerged ? "submerged_unit_weight" : "water_unit_weight",
               "the submerged and the water unit weight go together (critical = submerged / "
               "water)");
    if (given) o.critical = positive_number(r, "critical");
    if (submerged)
        o.critical =
            positive_number(r, "submerged_unit_weight") / positive_number(r, "water_unit_weight");
}

void read_alternative(const Reader& r, const std::string& key, const ObservationFile& f,
                      Observation& o) {
    if (key == "point") {
        o.point = point(r, *r.table.get(key), key);
    } else if (key == "from") {
        o.from = point(r, *r.table.get(key), key);
    } else if (key == "to") {
        o.to = point(r, *r.table.get(key), key);
        // from is already read here because the groups {from} and {to} are handled in that order.
        if (o.from == o.to) r.fail(key, "the line ends where it starts: it has no length");
    } else if (key == "line") {
        o.line = polyline(r, key);
    } else if (key == "node") {
        o.node = r.positive(*r.table.get(key), key);
    } else if (key == "nodes") {
        o.nodes = r.numbers(key);
    } else if (key == "elements") {
        o.elements = r.numbers(key);
    } else if (key == "x") {
        o.x = r.number(key);
    } else if (key == "group") {
        o.group = r.text(key);
        if (!find_set(f.node_sets, o.group))
            r.fail(key, "no node set '" + o.group + "' in [node_sets]");
    } else if (key == "element_set") {
        o.element_set = r.text(key);
        if (!find_set(f.element_sets, o.element_set))
            r.fail(key, "no element set '" + o.element_set + "' in [element_sets]");
    }
}

Observation read_observation(const Reader& r, const std::string& name, const ObservationFile& f) {
    Observation o;
    o.name = name;
    o.place = {r.path, r.line};
    const KindEntry& k = kind_of(r);
    o.kind = k.kind;
    std::vector<std::string> known{"kind"};
    for (const auto& group : k.choices) known.insert(known.end(), group.begin(), group.end());
    known.insert(known.end(), k.optional.begin(), k.optional.end());
    r.only(known);
    // For each group, the first key found is taken and a second one fails. The list built so far
    // names the alternatives seen up to that key.
    for (const auto& group : k.choices) {
        std::string given, list;
        for (const char* key : group) {
            list += (list.empty() ? "" : " or ") + std::string(key);
            if (!r.table.contains(key)) continue;
            if (!given.empty()) r.fail(key, "give one of " + list + ", not both");
            given = key;
        }
        // A group with none of its keys fails on the table, naming every alternative.
        if (given.empty()) r.fail("", "a " + std::string(k.name) + " observation needs " + list);
        read_alternative(r, given, f, o);
        // keys keeps where each key read stood, for later messages about it.
        o.keys[given] = r.place(given);
    }
    for (const char* key : k.optional)
        if (r.table.contains(key)) o.keys[key] = r.place(key);
    // The critical gradient is read after the choices, so failures about from or to come first.
    if (o.kind == Kind::GradientLine) read_critical(r, o);
    o.keys["kind"] = r.place("kind");
    return o;
}

// Names are free to contain '.', so a name with an ending of another kind's
// columns ("a.in" beside a flux "a") would head a second column of the same
// name, and a reader of the file would take the first for both.
void check_columns(const std::string& file, const std::vector<Observation>& list) {
    std::map<std::string, const Observation*> owner;
    for (const Observation& o : list)
        for (const std::string& end : column_endings(o.kind)) {
            // The first observation to claim a column name keeps it, and the later one is blamed,
            // naming the first one's place.
            const auto [at, added] = owner.emplace(o.name + end, &o);
            if (added) continue;
            const Observation& first = *at->second;
            fail_at(file, o.place,
                    "its column '" + at->first + "' is also a column of " + first.place.key +
                        " (line " + std::to_string(first.place.line) + "); choose another name");
        }
}

void read_observations(const Reader& r, ObservationFile& f) {
    for (const auto& [k, v] : r.table) {
        const std::string key(k.str());
        check_name(r, key);
        f.observations.push_back(read_observation(r.sub(key), key, f));
    }
    // toml++ keeps a table's keys sorted; the columns follow the file.
    std::stable_sort(
        f.observations.begin(), f.observations.end(),
        [](const Observation& a, const Observation& b) { return a.place.line < b.place.line; });
    check_columns(r.file, f.observations);
}

} // namespace

const char* kind_name(Kind kind) {
    return entry(kind).name;
}

const std::vector<std::string>& column_endings(Kind kind) {
    return entry(kind).columns;
}

void fail_at(const std::string& file, const Place& where, const std::string& what) {
    app::fail_at_key(file, where.line, where.key, what);
}

const NamedSet* find_set(const std::vector<NamedSet>& sets, const std::string& name) {
    for (const NamedSet& s : sets)
        if (s.name == name) return &s;
    return nullptr;
}

void read_observation_tables(const toml::table& root, ObservationFile& f) {
    // The root Reader has an empty path, so its keys' places are the bare key names.
    const Reader top{f.path, root, "", 1};
    if (root.contains("units")) read_units(top.sub("units"), f);
    if (root.contains("observations")) read_observations(top.sub("observations"), f);
}

ObservationFile read_observation_file(const std::string& path) {
    toml::table root;
    try {
        root = toml::parse_file(path);
    } catch (const toml::parse_error& e) {
        // A parse error names only the line of the fault, with an empty key.
        fail_at(path, {"", static_cast<int>(e.source().begin.line)}, std::string(e.description()));
    }
    ObservationFile f;
    f.path = path;
    const Reader top{path, root, "", 1};
    // Unknown top-level keys are refused before anything is read.
    top.only({"units", "node_sets", "element_sets", "budgets", "observations"});
    if (root.contains("node_sets")) f.node_sets = read_sets(top.sub("node_sets"));
    if (root.contains("element_sets")) f.element_sets = read_sets(top.sub("element_sets"));
    if (root.contains("budgets")) read_budgets(top.sub("budgets"), f);
    // Units and observations are read last, once the sets and budgets they may name exist.
    read_observation_tables(root, f);
    return f;
}

} // namespace obs
