/*
 * Finds this program's own file and the programs installed beside it through the Linux
 * /proc/self/exe link, which names the running executable; failures are thrown as app::Failure.
 */
#include "study/programs.hpp"

#include "common/app/failure.hpp"

#include <filesystem>
#include <unistd.h>

namespace study {

std::string own_program() {
    std::error_code ec;
    const std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", ec);
    if (ec)
        throw app::Failure(app::kInternalError,
                           "cannot find this program's own file: " + ec.message());
    return self.string();
}

std::string sibling_program(const std::string& name) {
    const std::filesystem::path p = std::filesystem::path(own_program()).parent_path() / name;
    // Requires the file to be executable, not only present.
    if (access(p.c_str(), X_OK) != 0)
        throw app::Failure(app::kBadInput, "cannot find " + name + " beside this program (" +
                                               p.string() + "); install the programs together");
    return p.string();
}

} // namespace study
