/*
 * Finds the constant names that a gmsh .geo file declares with DefineConstant, following Include
 * files, and checks the model's [geometry] names against them. Comments are blanked out first, and
 * a Scanner then walks the text token by token. A DefineConstant followed by '[' hands the scanner
 * to read_declarations. An Include with a quoted name recurses into that file, taken relative to
 * the including file's folder, up to kMaxIncludes deep.
 */
#include "builder/geo_constants.hpp"

#include "builder/toml_section.hpp"

#include <cctype>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace build {

namespace {

namespace fs = std::filesystem;

// Includes deeper than this are a loop gmsh would refuse anyway.
constexpr int kMaxIncludes = 32;

bool word_start(char c) {
    return std::isalpha(static_cast<unsigned char>(c)) || c == '_';
}

bool word_char(char c) {
    return std::isalnum(static_cast<unsigned char>(c)) || c == '_';
}

// The text with its comments turned into blanks; strings are kept.
std::string without_comments(const std::string& text) {
    // Comment characters become spaces while newlines stay, so lines keep their places. Inside a
    // string, a backslash skips the next character, so an escaped quote does not end it.
    std::string out = text;
    for (std::size_t i = 0; i < out.size(); ++i) {
        if (out[i] == '"') {
            for (++i; i < out.size() && out[i] != '"'; ++i)
                if (out[i] == '\\') ++i;
        } else if (out.compare(i, 2, "//") == 0) {
            for (; i < out.size() && out[i] != '\n'; ++i) out[i] = ' ';
        } else if (out.compare(i, 2, "/*") == 0) {
            // An unclosed block comment blanks everything to the end of the text.
            const std::size_t end = out.find("*/", i + 2);
            const std::size_t stop = end == std::string::npos ? out.size() : end + 2;
            for (; i < stop; ++i)
                if (out[i] != '\n') out[i] = ' ';
            --i;
        }
    }
    return out;
}

class Scanner {
  public:
    explicit Scanner(std::string text) : text_(std::move(text)) {}
    bool done() const { return at_ >= text_.size(); }
    // peek returns '\0' at the end, so callers can test a character without checking the bound
    // first.
    char peek() const { return done() ? '\0' : text_[at_]; }
    void skip_space() {
        while (!done() && std::isspace(static_cast<unsigned char>(text_[at_]))) ++at_;
    }
    std::string word() {
        const std::size_t from = at_;
        while (!done() && word_char(text_[at_])) ++at_;
        return text_.substr(from, at_ - from);
    }
    // Returns the text up to the closing quote and steps past it, or runs to the end of the text
    // when there is no closing quote.
    std::string string() { // at the opening quote
        std::string s;
        for (++at_; !done() && text_[at_] != '"'; ++at_) s += text_[at_];
        ++at_;
        return s;
    }
    void next() { ++at_; }

  private:
    std::string text_;
    std::size_t at_ = 0;
};

// DefineConstant[ a = 1, b = {2, Name "b"}, c ]: the first word of every item
// at the outer level. The scanner stands at '['.
void read_declarations(Scanner& s, std::set<std::string>& names) {
    s.next();
    int depth = 0;
    // item is true at the start of each outer-level item, where the first word is a name; later
    // words are skipped until a comma at depth 0. For "a = 1, b = {2, Name "b"}, c" this yields a,
    // b and c.
    bool item = true;
    while (!s.done()) {
        s.skip_space();
        const char c = s.peek();
        if (depth == 0 && item && word_start(c)) {
            names.insert(s.word());
            item = false;
        } else if (c == '"') {
            s.string();
        } else if (c == '[' || c == '{' || c == '(') {
            ++depth;
            s.next();
        } else if (c == ']' || c == '}' || c == ')') {
            s.next();
            // A closing bracket at depth 0 is the ']' of the DefineConstant itself and ends the
            // list.
            if (depth == 0) return;
            --depth;
        } else {
            if (depth == 0 && c == ',') item = true;
            s.next();
        }
    }
}

void scan_file(const fs::path& file, std::set<std::string>& names, int depth) {
    std::ifstream in(file);
    // An unreadable file or too deep an include adds nothing and raises no error here.
    if (!in || depth > kMaxIncludes) return; // gmsh names the missing file itself
    std::stringstream text;
    text << in.rdbuf();
    Scanner s(without_comments(text.str()));
    while (!s.done()) {
        const char c = s.peek();
        if (c == '"') {
            s.string();
        } else if (word_start(c)) {
            const std::string w = s.word();
            s.skip_space();
            if (w == "DefineConstant" && s.peek() == '[') read_declarations(s, names);
            if (w == "Include" && s.peek() == '"')
                scan_file(file.parent_path() / s.string(), names, depth + 1);
        } else if (std::isdigit(static_cast<unsigned char>(c))) {
            // A number is consumed as one word, so a letter inside it, as in 1e5, never starts a
            // word.
            s.word(); // a number, exponent included
        } else {
            s.next();
        }
    }
}

std::string listed(const std::set<std::string>& names) {
    std::string out;
    // The set keeps names sorted, so the list comes out in sorted order, comma-separated; an empty
    // set gives "none".
    for (const std::string& n : names) out += (out.empty() ? "" : ", ") + n;
    return out.empty() ? "none" : out;
}

} // namespace

std::set<std::string> declared_constants(const std::string& geo) {
    std::set<std::string> names;
    scan_file(geo, names, 0);
    return names;
}

void check_geometry(const Model& model, const std::string& mesh_file) {
    // With no [geometry] table there is nothing to check, whatever kind of mesh file is used.
    if (model.geometry.empty()) return;
    // Constants apply only to a .geo file; a table beside any other extension fails at the line of
    // the first geometry entry.
    if (fs::path(mesh_file).extension() != ".geo")
        fail_at(model.path, model.geometry.begin()->second.origin,
                "a [geometry] table sets constants of a .geo file, and the mesh " + model.mesh +
                    " is none");
    const std::set<std::string> declared = declared_constants(mesh_file);
    for (const auto& [name, constant] : model.geometry)
        if (!declared.count(name))
            fail_at(model.path, constant.origin,
                    "the geometry " + model.mesh + " declares no constant '" + name +
                        "' with DefineConstant (it declares: " + listed(declared) + ")");
}

std::map<std::string, double> geometry_values(const Model& model) {
    std::map<std::string, double> values;
    for (const auto& [name, constant] : model.geometry) values[name] = constant.value;
    return values;
}

} // namespace build
