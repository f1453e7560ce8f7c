/*
 * Gives typed, error-reporting access to one TOML table of the model file. A Section keeps the
 * file name, the dotted path of the table and a line to fall back on. Every getter that reads a
 * key records it as taken, and finish then reports each key that no getter took as unknown, so
 * callers must read all their keys before calling it. Failures go through fail_at to
 * app::fail_at_key with the file, the line and the full dotted key. Nested tables become Sections
 * of their own through section, and each needs its own finish.
 */
#include "builder/toml_section.hpp"

#include "common/app/key_failure.hpp"

#include <cmath>

namespace build {

namespace {
const toml::table& empty_table() {
    // A function-local static, so the reference handed to a Section for a missing table stays
    // valid after return.
    static const toml::table empty;
    return empty;
}
int line_of(const toml::node& n, int fallback) {
    const int line = static_cast<int>(n.source().begin.line);
    return line > 0 ? line : fallback;
}
} // namespace

void fail_at(const std::string& file, const Origin& where, const std::string& what) {
    app::fail_at_key(file, where.line, where.key, what);
}

Section::Section(const std::string& file, const toml::table& table, std::string path, int line)
    : file_(file), table_(table), path_(std::move(path)), line_(line) {}

Origin Section::origin(const std::string& key) const {
    // Example: in the section soils.clay, key n gives soils.clay.n at the line of n, or at the
    // table's line when n is absent.
    const std::string dotted = path_.empty() ? key : path_ + "." + key;
    const toml::node* n = table_.get(key);
    return {dotted, n ? line_of(*n, line_) : line_};
}

void Section::fail(const std::string& key, const std::string& what) const {
    // An empty key blames the section itself rather than a key named "".
    fail_at(file_, key.empty() ? origin() : origin(key), what);
}

const toml::node& Section::node(const std::string& key) {
    // Every typed getter passes through here, which is what finish relies on; callers must test
    // has(key) first, since get yields null for a missing key.
    taken_.insert(key);
    return *table_.get(key);
}

// nan and inf are numbers to TOML but no value of a model: nan passes every
// test of range (each comparison with it is false).
double Section::finite(double v, const std::string& key, const char* expected) const {
    if (!std::isfinite(v))
        fail(key, std::string(expected) + ", not " + (std::isnan(v) ? "nan" : "inf"));
    return v;
}

double Section::number(const std::string& key, double fallback) {
    if (!has(key)) return fallback;
    const toml::node& n = node(key);
    // Accepts both floating and integer nodes, so n = 2 reads as 2.0; strings and booleans are
    // refused.
    if (auto v = n.value<double>(); v && (n.is_floating_point() || n.is_integer()))
        return finite(*v, key, "a finite number is expected");
    fail(key, "a number is expected");
}

double Section::required_number(const std::string& key) {
    // A missing key has no line of its own, so it is reported on the section, with the key named
    // in the message.
    if (!has(key)) fail("", "the key '" + key + "' is missing");
    return number(key, 0);
}

int Section::integer(const std::string& key, int fallback) {
    if (!has(key)) return fallback;
    const toml::node& n = node(key);
    if (!n.is_integer()) fail(key, "a whole number is expected");
    return static_cast<int>(*n.value<int64_t>());
}

bool Section::boolean(const std::string& key, bool fallback) {
    if (!has(key)) return fallback;
    const toml::node& n = node(key);
    if (!n.is_boolean()) fail(key, "true or false is expected");
    return *n.value<bool>();
}

std::string Section::text(const std::string& key, const std::string& fallback) {
    if (!has(key)) return fallback;
    const toml::node& n = node(key);
    if (!n.is_string()) fail(key, "a quoted text is expected");
    return *n.value<std::string>();
}

int Section::choice(const std::string& key, const std::map<std::string, int>& choices,
                    int fallback) {
    if (!has(key)) return fallback;
    const std::string value = text(key, "");
    const auto it = choices.find(value);
    if (it != choices.end()) return it->second;
    std::string allowed;
    // std::map iterates in key order, so for kSoilModels the list reads brooks-corey, haverkamp,
    // saturated, table, van-genuchten.
    for (const auto& [name, code] : choices) allowed += (allowed.empty() ? "" : ", ") + name;
    fail(key, "'" + value + "' is not one of: " + allowed);
}

std::vector<double> Section::numbers(const std::string& key) {
    std::vector<double> out;
    if (!has(key)) return out;
    const toml::array* a = node(key).as_array();
    if (!a) fail(key, "a list of numbers is expected");
    for (const toml::node& item : *a) {
        auto v = item.value<double>();
        if (!v) fail(key, "a list of numbers is expected");
        out.push_back(finite(*v, key, "a list of finite numbers is expected"));
    }
    return out;
}

std::vector<std::string> Section::texts(const std::string& key) {
    std::vector<std::string> out;
    if (!has(key)) return out;
    const toml::array* a = node(key).as_array();
    if (!a) fail(key, "a list of quoted names is expected");
    for (const toml::node& item : *a) {
        if (!item.is_string()) fail(key, "a list of quoted names is expected");
        out.push_back(*item.value<std::string>());
    }
    return out;
}

Table Section::pairs(const std::string& key) {
    Table out;
    if (!has(key)) return out;
    const toml::array* rows = node(key).as_array();
    if (!rows) fail(key, "a list of pairs [[a, b], ...] is expected");
    for (const toml::node& row : *rows) {
        const toml::array* r = row.as_array();
        // The size test comes first, so get(0) and get(1) are reached only on rows with exactly
        // two items.
        if (!r || r->size() != 2 || !r->get(0)->value<double>() || !r->get(1)->value<double>())
            fail(key, "every row must be a pair of numbers [a, b]");
        const char* finite_pair = "every row must be a pair of finite numbers [a, b]";
        out.emplace_back(finite(*r->get(0)->value<double>(), key, finite_pair),
                         finite(*r->get(1)->value<double>(), key, finite_pair));
    }
    return out;
}

Section Section::section(const std::string& key) {
    const std::string dotted = path_.empty() ? key : path_ + "." + key;
    // A missing sub-table becomes an empty Section at the parent's line, so its reads fall back to
    // their defaults and its finish has nothing to report.
    if (!has(key)) return Section(file_, empty_table(), dotted, line_);
    // node marks the sub-table as taken, so the parent's finish does not flag it.
    const toml::node& n = node(key);
    if (!n.is_table()) fail(key, "a table is expected");
    return Section(file_, *n.as_table(), dotted, line_of(n, line_));
}

std::vector<std::string> Section::keys() const {
    std::vector<std::string> out;
    // Listing the keys takes none of them; read_soils and read_materials take each one through
    // section.
    for (const auto& [k, v] : table_) out.emplace_back(k.str());
    return out;
}

void Section::finish() const {
    // Only this table's own keys are checked; keys inside sub-tables are left to those Sections'
    // finish calls.
    for (const auto& [k, v] : table_) {
        const std::string key(k.str());
        if (taken_.count(key)) continue;
        const std::string dotted = path_.empty() ? key : path_ + "." + key;
        fail_at(file_, {dotted, line_of(v, line_)}, "unknown key");
    }
}

} // namespace build
