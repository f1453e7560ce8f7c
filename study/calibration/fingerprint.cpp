/*
 * Hashes everything a run's result depends on into a 16-digit hex fingerprint and uses it to guard
 * calibration folders. calibration_fingerprint mixes the program version, the study file without
 * its calibration table, the model files and a builder's mesh, each as one piece. claim_folder
 * compares that value with the one stored in a folder before the folder is used, and writes it
 * there.
 */
#include "study/calibration/fingerprint.hpp"

#include "study/csv.hpp"
#include "study/toml_table.hpp"

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <toml++/toml.h>

namespace study {
namespace {

namespace fs = std::filesystem;

// FNV-1a, 64 bits: enough to tell one set of inputs from another.
void mix(std::uint64_t& h, const std::string& bytes) {
    // Each byte is xored in and then multiplied by the 64-bit FNV prime.
    for (unsigned char b : bytes) {
        h ^= b;
        h *= 0x100000001b3ULL;
    }
    h ^= 0xff; // keeps "ab"+"c" apart from "a"+"bc"
    h *= 0x100000001b3ULL;
}

// Binary mode keeps line endings as they are, so the hash sees the file's exact bytes.
std::string bytes_of(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

// A builder model's mesh is named inside the model.
std::string builder_mesh(const std::string& model) {
    try {
        const toml::table t = toml::parse_file(model);
        const std::optional<std::string> mesh = t["mesh"].value<std::string>();
        // The mesh path is taken relative to the model's folder; an unparsable model or one
        // without a mesh key gives an empty path.
        if (mesh) return (fs::path(model).parent_path() / *mesh).string();
    } catch (const std::exception&) {
    }
    return "";
}

// The study file without its [calibration] table: the stopping rules and
// the records change the path of the fit, not what a run gives.
std::string study_part(const std::string& path) {
    try {
        toml::table t = toml::parse_file(path);
        // Only the parsed content counts after re-serializing, so a layout change outside the
        // calibration table does not change the hash; a file that does not parse is hashed as raw
        // bytes.
        t.erase("calibration");
        std::ostringstream out;
        out << t;
        return out.str();
    } catch (const std::exception&) {
        return bytes_of(path);
    }
}

} // namespace

std::string calibration_fingerprint(const Calibration& c) {
    std::uint64_t h = 0xcbf29ce484222325ULL;
    mix(h, SEEPLINE_VERSION);
    mix(h, study_part(c.study.path));
    // An empty path still mixes an empty piece, so every piece keeps its position and a file named
    // as template hashes apart from the same file named as builder.
    for (const std::string& path :
         {c.study.model.template_path, c.study.model.builder_path, c.study.model.work_list})
        mix(h, path.empty() ? "" : bytes_of(path));
    if (!c.study.model.builder_path.empty())
        mix(h, bytes_of(builder_mesh(c.study.model.builder_path)));
    char text[24];
    std::snprintf(text, sizeof text, "%016llx", static_cast<unsigned long long>(h));
    return text;
}

void claim_folder(const std::string& dir, const std::string& fingerprint, bool force) {
    const std::string file = dir + "/fingerprint";
    std::vector<std::string> held;
    // A missing, unreadable or empty fingerprint file counts as none; a matching fingerprint
    // leaves the folder as it is and is written again.
    if (read_lines(file, held) && !held.empty() && held[0] != fingerprint) {
        if (!force)
            fail_at(dir, 0, "",
                    "the folder holds a calibration of another study, model or records "
                    "(fingerprint " +
                        held[0] + ", now " + fingerprint +
                        "); choose another --dir, or --force to start afresh there");
        // With force the whole folder goes, runs included, before the new fingerprint is written.
        fs::remove_all(dir);
    } else if (!fs::exists(file) && fs::exists(dir + "/runs") && !force) {
        fail_at(dir, 0, "",
                "the folder holds runs without a fingerprint; choose another --dir, "
                "or --force to start afresh there");
    }
    fs::create_directories(dir);
    write_whole_file(file, fingerprint + "\n");
}

} // namespace study
