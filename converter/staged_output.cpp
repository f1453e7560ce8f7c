/*
 * Gives the name to write to: the name plus ".part", or the name itself when it exists but is not
 * a regular file.
 */
#include "converter/target.hpp"

#include <filesystem>

namespace conv {

std::string staged(const std::string& name) {
    namespace fs = std::filesystem;
    std::error_code ec;
    const fs::file_status status = fs::symlink_status(name, ec);
    if (fs::exists(status) && !fs::is_regular_file(status)) return name;
    return name + ".part";
}

} // namespace conv
