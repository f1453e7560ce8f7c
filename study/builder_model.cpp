#include "study/builder_model.hpp"

#include "common/app/failure.hpp"
#include "study/model_text.hpp"
#include "study/toml_table.hpp"

#include <cmath>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace study {
namespace {

std::string read_text(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) fail_at(path, 0, "", "cannot be read");
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

toml::table parse_model(const std::string& text, const std::string& path) {
    try {
        return toml::parse(text, path);
    } catch (const toml::parse_error& e) {
        fail_at(path, static_cast<int>(e.source().begin.line), "", std::string(e.description()));
    }
}

// The node at a dotted path, through [tables], dotted keys and inline tables
// alike (toml++ makes tables of all three); null when a part is missing.
const toml::node* node_at(const toml::table& root, const std::string& path) {
    const toml::table* t = &root;
    std::size_t from = 0;
    for (std::size_t dot = path.find('.'); dot != std::string::npos; dot = path.find('.', from)) {
        const toml::node* n = t->get(path.substr(from, dot - from));
        t = n ? n->as_table() : nullptr;
        if (!t) return nullptr;
        from = dot + 1;
    }
    return t->get(path.substr(from));
}

std::string value_text(const Parameter& p, double v) {
    return p.integer ? std::to_string(std::llround(v)) : toml_float(v);
}

// The mesh named by its full path: the copy lives in the member's folder.
void name_mesh_fully(const Study& s, const toml::table& root, std::vector<ValueEdit>& edits) {
    const toml::node* mesh = root.get("mesh");
    if (!mesh || !mesh->is_string()) return;
    const std::filesystem::path folder = std::filesystem::path(s.model.builder_path).parent_path();
    const std::string full = (folder / *mesh->value<std::string>()).lexically_normal().string();
    edits.push_back({mesh, toml_string(full)});
}

// A copy whose sampled keys do not read back as written is a fault of this
// program, not of the model: it is never handed to the builder.
void require_values(const Study& s, const std::string& copy, const std::vector<double>& values) {
    const toml::table back = parse_model(copy, s.model.builder_path + " (member copy)");
    for (std::size_t i = 0; i < s.parameters.size() && i < values.size(); ++i) {
        const toml::node* n = node_at(back, s.parameters[i].key);
        const double want = s.parameters[i].integer ? std::round(values[i]) : values[i];
        if (!n || n->value<double>() != want)
            throw app::Failure(app::kInternalError, "the member copy of " + s.model.builder_path +
                                                        " does not hold " + s.parameters[i].key +
                                                        " = " + value_text(s.parameters[i], want));
    }
}

} // namespace

void check_builder_keys(const Study& s) {
    const toml::table root = parse_model(read_text(s.model.builder_path), s.model.builder_path);
    for (std::size_t i = 0; i < s.parameters.size(); ++i) {
        const Parameter& p = s.parameters[i];
        const std::string where = "parameters." + p.name + ".key";
        const toml::node* n = node_at(root, p.key);
        if (!n)
            fail_at(s.path, p.line, where,
                    "'" + p.key + "' is not a number of the model " + s.model.builder_path +
                        ": the model has no such key, and a study changes only the keys a "
                        "model has (write it there with its base value)");
        if (!n->is_number())
            fail_at(s.path, p.line, where,
                    "'" + p.key + "' is not a number of the model " + s.model.builder_path);
        for (std::size_t j = 0; j < i; ++j)
            if (s.parameters[j].key == p.key)
                fail_at(s.path, p.line, where,
                        "'" + p.key + "' is already the key of parameter " + s.parameters[j].name);
    }
}

std::string builder_copy(const Study& s, const std::vector<double>& values) {
    const std::string text = read_text(s.model.builder_path);
    const toml::table root = parse_model(text, s.model.builder_path);
    std::vector<ValueEdit> edits;
    for (std::size_t i = 0; i < s.parameters.size() && i < values.size(); ++i) {
        const toml::node* n = node_at(root, s.parameters[i].key);
        if (n) edits.push_back({n, value_text(s.parameters[i], values[i])});
    } // a key that is not there was refused by check_builder_keys before any member ran
    name_mesh_fully(s, root, edits);
    std::string copy = edit_values(text, edits);
    require_values(s, copy, values);
    return copy;
}

} // namespace study
