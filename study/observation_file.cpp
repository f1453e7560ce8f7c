/*
 * Builds the observation file's text as a TOML table. units, node_sets and element_sets are copied
 * from the builder's file when that file is a regular file that parses. Then one table per output
 * is added under observations, keyed by the output's name, and the result is printed with a
 * trailing newline.
 */
#include "study/observation_file.hpp"

#include <filesystem>
#include <sstream>

namespace study {

std::string observation_file_text(const Study& s, const std::string& builder_file) {
    toml::table root;
    if (!builder_file.empty() && std::filesystem::is_regular_file(builder_file)) {
        try {
            const toml::table built = toml::parse_file(builder_file);
            for (const char* key : {"units", "node_sets", "element_sets"})
                if (const toml::node* n = built.get(key)) root.insert_or_assign(key, *n);
        } catch (const toml::parse_error&) {
            // The solver reports an unreadable file when it reads the sets.
        }
    }
    toml::table observations;
    for (const Output& o : s.outputs) observations.insert_or_assign(o.name, o.observation);
    root.insert_or_assign("observations", std::move(observations));
    std::ostringstream out;
    out << root << "\n";
    return out.str();
}

} // namespace study
