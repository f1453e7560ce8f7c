/*
 * Wraps one toml++ table with its file name and dotted key path, so each typed read marks its key
 * as taken and each failure names the file, line and full key. Reads go through node(), which
 * marks the key whether or not it is present; finish() then refuses every present key never asked
 * for, so it must come after all reads of a table. Sub-tables from table() share the file and
 * extend the path.
 */
#include "study/toml_table.hpp"

#include "common/app/failure.hpp"

#include <algorithm>
#include <cmath>

namespace study {

void fail_at(const std::string& file, int line, const std::string& key, const std::string& what) {
    std::string where = file;
    // A line of 0 leaves out the line part, as when a template cannot be read; otherwise the
    // message reads like "study.toml:12: sampling.members: ...".
    if (line > 0) where.append(":").append(std::to_string(line));
    if (!key.empty()) where.append(": ").append(key);
    throw app::Failure(app::kBadInput, where + ": " + what);
}

namespace {

std::string not_finite(double v) {
    return std::string(std::isnan(v) ? "nan"
                       : v > 0       ? "inf"
                                     : "-inf") +
           " is not a value: give a finite number";
}

struct NotFinite {
    const toml::node* node = nullptr;
    std::string key; // dotted, below the table
};

// The first nan or inf under `n`, whose key is `key`.
NotFinite first_not_finite(const toml::node& n, const std::string& key) {
    // Sub-tables extend the dotted key; items of a list report the key of the list itself.
    if (const toml::table* t = n.as_table()) {
        for (const auto& [k, v] : *t)
            if (NotFinite f = first_not_finite(v, key + "." + std::string(k.str())); f.node)
                return f;
    } else if (const toml::array* a = n.as_array()) {
        for (const toml::node& item : *a)
            if (NotFinite f = first_not_finite(item, key); f.node) return f;
    } else if (const auto v = n.value<double>(); v && n.is_floating_point() && !std::isfinite(*v)) {
        return {&n, key};
    }
    return {};
}

} // namespace

TomlTable::TomlTable(const std::string& file, const toml::table& table, std::string path)
    : file_(file), table_(table), path_(std::move(path)) {}

int TomlTable::line() const {
    return static_cast<int>(table_.source().begin.line);
}

int TomlTable::line(const std::string& key) const {
    const toml::node* n = table_.get(key);
    // A key missing from the table falls back to the line of the table itself.
    return n ? static_cast<int>(n->source().begin.line) : line();
}

std::string TomlTable::key_path(const std::string& key) const {
    // The top table has an empty path; path "sampling" with key "seed" gives "sampling.seed", and
    // an empty key gives the table's own path.
    if (path_.empty()) return key;
    return key.empty() ? path_ : path_ + "." + key;
}

void TomlTable::fail(const std::string& key, const std::string& what) const {
    fail_at(file_, key.empty() ? line() : line(key), key_path(key), what);
}

const toml::node* TomlTable::node(const std::string& key) {
    // Marking before the lookup means an optional key that was read counts as taken; finish looks
    // only at keys that are present.
    taken_.insert(key);
    return table_.get(key);
}

std::optional<double> TomlTable::number(const std::string& key) {
    const toml::node* n = node(key);
    if (!n) return std::nullopt;
    const auto v = n->value<double>();
    // Integers are accepted and widened, so members = 3 read as a number gives 3.0.
    if (!v || !(n->is_floating_point() || n->is_integer())) fail(key, "a number was expected");
    if (!std::isfinite(*v)) fail(key, not_finite(*v));
    return *v;
}

std::optional<long long> TomlTable::integer(const std::string& key) {
    const toml::node* n = node(key);
    if (!n) return std::nullopt;
    if (!n->is_integer()) fail(key, "a whole number was expected");
    return *n->value<long long>();
}

std::optional<bool> TomlTable::boolean(const std::string& key) {
    const toml::node* n = node(key);
    if (!n) return std::nullopt;
    if (!n->is_boolean()) fail(key, "true or false was expected");
    return *n->value<bool>();
}

std::optional<std::string> TomlTable::text(const std::string& key) {
    const toml::node* n = node(key);
    if (!n) return std::nullopt;
    if (!n->is_string()) fail(key, "a quoted text was expected");
    return *n->value<std::string>();
}

std::optional<std::vector<double>> TomlTable::numbers(const std::string& key) {
    const toml::node* n = node(key);
    if (!n) return std::nullopt;
    const toml::array* a = n->as_array();
    if (!a) fail(key, "a list of numbers was expected");
    std::vector<double> out;
    for (const toml::node& item : *a) {
        if (!item.is_number()) fail(key, "a list of numbers was expected");
        // Integers in the list are widened to doubles; only a floating-point item can fail the
        // finiteness test.
        out.push_back(*item.value<double>());
        if (!std::isfinite(out.back())) fail(key, not_finite(out.back()));
    }
    return out;
}

TomlTable TomlTable::table(const std::string& key) {
    const toml::node* n = node(key);
    // A missing key also fails here, so callers test has() first for a table that may be left out.
    if (!n || !n->is_table()) fail(key, "a table was expected");
    // The returned table refers to the node inside this table's TOML data, so it must not outlive
    // the parsed root.
    return TomlTable(file_, *n->as_table(), key_path(key));
}

std::vector<std::string> TomlTable::keys_in_file_order() const {
    std::vector<std::pair<toml::source_position, std::string>> keyed;
    // Keys are sorted by the line and then the column where each value begins, which for a
    // [parameters.NAME] table is its header.
    for (const auto& [k, v] : table_) keyed.emplace_back(v.source().begin, std::string(k.str()));
    std::sort(keyed.begin(), keyed.end(), [](const auto& a, const auto& b) {
        if (a.first.line != b.first.line) return a.first.line < b.first.line;
        return a.first.column < b.first.column;
    });
    std::vector<std::string> out;
    for (const auto& kv : keyed) out.push_back(kv.second);
    return out;
}

void TomlTable::require_finite() const {
    for (const auto& [k, v] : table_) {
        const NotFinite f = first_not_finite(v, std::string(k.str()));
        if (f.node)
            fail_at(file_, static_cast<int>(f.node->source().begin.line), key_path(f.key),
                    not_finite(*f.node->value<double>()));
    }
}

void TomlTable::finish() const {
    for (const auto& [k, v] : table_) {
        const std::string key(k.str());
        // A key that no read marked is refused at its own line.
        if (!taken_.contains(key)) fail(key, "unknown key");
    }
}

} // namespace study
