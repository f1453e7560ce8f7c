/*
 * Turns fuzz input bytes into a file the readers can open, in one folder per process under the
 * temporary directory; each call with the same name overwrites that file.
 */
#include "fuzz/fuzz_support.hpp"

#include <filesystem>
#include <fstream>
#include <system_error>
#include <unistd.h>

namespace fuzz {
namespace {

namespace fs = std::filesystem;

// The folder of this process's input files, removed at its end.
struct InputFolder {
    fs::path path;
    InputFolder() {
        std::error_code ec;
        // The process id keeps apart the folders of fuzz processes running side by side.
        path = fs::temp_directory_path(ec) / ("seepline_fuzz_" + std::to_string(::getpid()));
        fs::create_directories(path, ec);
    }
    ~InputFolder() {
        std::error_code ec;
        fs::remove_all(path, ec);
    }
};

} // namespace

std::string as_file(const std::uint8_t* data, std::size_t size, const std::string& name) {
    static const InputFolder folder;
    const std::string path = (folder.path / name).string();
    // trunc makes a shorter input replace the previous one rather than overlay it.
    std::ofstream f(path, std::ios::binary | std::ios::trunc);
    f.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    return path;
}

} // namespace fuzz
