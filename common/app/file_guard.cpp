/*
 * Decides whether two names lead to one file, and refuses a run whose outputs coincide with an
 * input or with each other. same_file asks the file system when both files exist, and otherwise
 * compares absolute, normalized paths. refuse_clashes checks each output against every input and
 * every later output, and throws on the first match.
 */
#include "common/app/file_guard.hpp"

#include "common/app/failure.hpp"

#include <filesystem>
#include <system_error>

namespace app {
namespace {

namespace fs = std::filesystem;

fs::path resolved(const std::string& name) {
    std::error_code ec;
    // weakly_canonical resolves links in the part of the path that exists and normalizes the rest,
    // so an output not yet created still compares.
    fs::path p = fs::weakly_canonical(fs::absolute(name, ec), ec);
    return ec ? fs::absolute(name).lexically_normal() : p;
}

[[noreturn]] void clash(const RoleFile& out, const RoleFile& other) {
    throw Failure(kBadInput, "the " + out.role + " '" + out.path + "' is the same file as the " +
                                 other.role + " '" + other.path +
                                 "'; refusing to overwrite it (give another name)");
}

} // namespace

bool same_file(const std::string& a, const std::string& b) {
    std::error_code ec;
    // equivalent needs both files present; when either is missing or the call fails, the resolved
    // names are compared instead.
    if (fs::exists(a, ec) && fs::exists(b, ec)) {
        const bool eq = fs::equivalent(a, b, ec);
        if (!ec) return eq;
    }
    return resolved(a) == resolved(b);
}

void refuse_clashes(const std::vector<RoleFile>& outputs, const std::vector<RoleFile>& inputs) {
    for (std::size_t i = 0; i < outputs.size(); ++i) {
        for (const RoleFile& in : inputs)
            if (same_file(outputs[i].path, in.path)) clash(outputs[i], in);
        // j starts past i so each pair of outputs is checked once; the later output is named as
        // the clashing one.
        for (std::size_t j = i + 1; j < outputs.size(); ++j)
            if (same_file(outputs[i].path, outputs[j].path)) clash(outputs[j], outputs[i]);
    }
}

} // namespace app
