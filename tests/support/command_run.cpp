#include "tests/support/command_run.hpp"

#include <cstdlib>
#include <filesystem>
#include <sys/wait.h>

namespace e2e {

ProgramRun run_args(const std::string& dir, const std::string& exe, const std::string& args,
                    const std::string& prefix) {
    // The console output is kept beside the folder, so that a snapshot of the
    // folder shows only what the program wrote there.
    const std::string out = dir + "/../" + std::filesystem::path(dir).filename().string();
    const std::string cmd = "cd '" + dir + "' && " + prefix + " '" + exe + "' " + args +
                            " < /dev/null > '" + out + ".stdout' 2> '" + out + ".stderr'";
    const int rc = std::system(cmd.c_str());
    ProgramRun r;
    r.status = WIFEXITED(rc) ? WEXITSTATUS(rc) : -1;
    r.out = read_file(out + ".stdout");
    r.err = read_file(out + ".stderr");
    return r;
}

std::map<std::string, std::string> snapshot(const std::string& dir) {
    namespace fs = std::filesystem;
    std::map<std::string, std::string> files;
    for (const auto& e : fs::recursive_directory_iterator(dir))
        if (e.is_regular_file())
            files[fs::relative(e.path(), dir).string()] = read_file(e.path().string());
    return files;
}

} // namespace e2e
