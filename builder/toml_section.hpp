#pragma once
// One table of the model file with the keys taken from it so far, so that
// every key nobody asked for can be refused with its line.
#include "builder/model.hpp"

#include <map>
#include <set>
#include <string>
#include <toml++/toml.h>

namespace build {

// Ends the build: "<file>:<line>: <key>: <what>", exit status 2.
[[noreturn]] void fail_at(const std::string& file, const Origin& where, const std::string& what);

class Section {
  public:
    Section(const std::string& file, const toml::table& table, std::string path, int line);

    Origin origin() const { return {path_, line_}; }
    Origin origin(const std::string& key) const; // the key's own line
    bool has(const std::string& key) const { return table_.contains(key); }
    double number(const std::string& key, double fallback);
    double required_number(const std::string& key);
    int integer(const std::string& key, int fallback);
    bool boolean(const std::string& key, bool fallback);
    std::string text(const std::string& key, const std::string& fallback);
    // A text that must be one of `choices`; returns its value.
    int choice(const std::string& key, const std::map<std::string, int>& choices, int fallback);
    std::vector<double> numbers(const std::string& key);
    std::vector<std::string> texts(const std::string& key);
    Table pairs(const std::string& key); // [[x, y], ...]
    // A sub-table (empty when absent) and the names of the sub-tables.
    Section section(const std::string& key);
    std::vector<std::string> keys() const;
    void take(const std::string& key) { taken_.insert(key); }
    // Refuses every key that was not taken.
    void finish() const;
    [[noreturn]] void fail(const std::string& key, const std::string& what) const;

  private:
    const toml::node& node(const std::string& key);
    // `v`, or the build ends naming `key`: "<expected>, not nan".
    double finite(double v, const std::string& key, const char* expected) const;
    std::string file_;
    const toml::table& table_;
    std::string path_;
    int line_;
    std::set<std::string> taken_;
};

} // namespace build
