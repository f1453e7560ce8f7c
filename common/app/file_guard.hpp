#pragma once
// Refuses an output that would overwrite one of the run's inputs, however the
// two names are spelled (folders, "./", links).
#include <string>
#include <vector>

namespace app {

struct RoleFile {
    std::string role; // "listing file", "input data file", ...
    std::string path;
};

// True when both names lead to the same file (or would, once created).
bool same_file(const std::string& a, const std::string& b);

// Throws Failure(kBadInput) naming both files when an output is one of the
// inputs or another output; call it before any output is opened.
void refuse_clashes(const std::vector<RoleFile>& outputs, const std::vector<RoleFile>& inputs);

} // namespace app
