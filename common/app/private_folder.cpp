/*
 * Creates the folder lazily with mkdtemp on the first path() call and removes it with its contents
 * in the destructor; an empty path_ means it was never created.
 */
#include "common/app/private_folder.hpp"

#include "common/app/exit_status.hpp"
#include "common/app/failure.hpp"

#include <stdlib.h>

#include <filesystem>

namespace app {

namespace fs = std::filesystem;

PrivateFolder::~PrivateFolder() {
    if (path_.empty()) return;
    std::error_code ec;
    fs::remove_all(path_, ec);
}

const std::string& PrivateFolder::path() {
    if (!path_.empty()) return path_;
    std::error_code ec;
    const fs::path base = fs::temp_directory_path(ec);
    // /tmp stands in when the system's temporary folder cannot be found; mkdtemp fills in the six
    // X's in place.
    std::string templ = ((ec ? fs::path("/tmp") : base) / (prefix_ + "_XXXXXX")).string();
    if (!mkdtemp(templ.data()))
        throw Failure(kBadInput, "cannot create a private folder under " +
                                     fs::path(templ).parent_path().string());
    path_ = templ;
    return path_;
}

} // namespace app
