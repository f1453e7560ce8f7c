#pragma once
// One table of the study file with the keys taken from it so far, so that
// every key nobody asked for is refused with its line.
#include <optional>
#include <set>
#include <string>
#include <toml++/toml.h>
#include <vector>

namespace study {

// Ends the job: "<file>:<line>: <key>: <what>", exit status 2.
[[noreturn]] void fail_at(const std::string& file, int line, const std::string& key,
                          const std::string& what);

class TomlTable {
  public:
    TomlTable(const std::string& file, const toml::table& table, std::string path);

    bool has(const std::string& key) const { return table_.contains(key); }
    int line() const;
    int line(const std::string& key) const;
    std::string key_path(const std::string& key) const;
    // Numbers must be finite: nan and inf mean nothing in a study.
    std::optional<double> number(const std::string& key);
    std::optional<long long> integer(const std::string& key);
    std::optional<bool> boolean(const std::string& key);
    std::optional<std::string> text(const std::string& key);
    std::optional<std::vector<double>> numbers(const std::string& key);
    // Refuses a nan or inf anywhere in the table (its sub-tables and lists too).
    void require_finite() const;
    // A sub-table that must be a table; the names of the sub-tables in file order.
    TomlTable table(const std::string& key);
    std::vector<std::string> keys_in_file_order() const;
    const toml::table& raw() const { return table_; }
    void take(const std::string& key) { taken_.insert(key); }
    // Refuses every key that was not taken.
    void finish() const;
    [[noreturn]] void fail(const std::string& key, const std::string& what) const;

  private:
    const toml::node* node(const std::string& key);
    std::string file_;
    const toml::table& table_;
    std::string path_;
    std::set<std::string> taken_;
};

} // namespace study
