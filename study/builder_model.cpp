#include "study/builder_model.hpp"

#include "study/toml_table.hpp"

#include <cmath>
#include <filesystem>
#include <sstream>

namespace study {
namespace {

toml::table parse_model(const std::string& path) {
    try {
        return toml::parse_file(path);
    } catch (const toml::parse_error& e) {
        fail_at(path, static_cast<int>(e.source().begin.line), "", std::string(e.description()));
    }
}

// The table holding the last part of `path`, or null.
toml::table* parent_of(toml::table& root, const std::string& path, std::string& last) {
    toml::table* t = &root;
    std::size_t from = 0;
    for (std::size_t dot = path.find('.'); dot != std::string::npos; dot = path.find('.', from)) {
        toml::node* n = t->get(path.substr(from, dot - from));
        t = n ? n->as_table() : nullptr;
        if (!t) return nullptr;
        from = dot + 1;
    }
    last = path.substr(from);
    return t;
}

} // namespace

void check_builder_keys(const Study& s) {
    toml::table root = parse_model(s.model.builder_path);
    for (const Parameter& p : s.parameters) {
        std::string last;
        toml::table* t = parent_of(root, p.key, last);
        const toml::node* n = t ? t->get(last) : nullptr;
        if (!n || !n->is_number())
            fail_at(s.path, p.line, "parameters." + p.name + ".key",
                    "'" + p.key + "' is not a number of the model " + s.model.builder_path);
    }
}

std::string builder_copy(const Study& s, const std::vector<double>& values) {
    toml::table root = parse_model(s.model.builder_path);
    for (std::size_t i = 0; i < s.parameters.size() && i < values.size(); ++i) {
        std::string last;
        toml::table* t = parent_of(root, s.parameters[i].key, last);
        if (!t) continue; // refused by check_builder_keys before any member runs
        if (s.parameters[i].integer)
            t->insert_or_assign(last, static_cast<long long>(std::llround(values[i])));
        else
            t->insert_or_assign(last, values[i]);
    }
    const std::string mesh = root["mesh"].value_or(std::string());
    if (!mesh.empty()) {
        const std::filesystem::path folder =
            std::filesystem::path(s.model.builder_path).parent_path();
        root.insert_or_assign("mesh", (folder / mesh).lexically_normal().string());
    }
    std::ostringstream out;
    out << root << "\n";
    return out.str();
}

} // namespace study
