/*
 * Turns a study file and an optional --dir into an absolute study folder, names each member's
 * subfolder with a zero-padded number, and refuses a folder or members' folder that cannot be
 * used. study_folder builds the path first, then checks the folder and its members' folder with
 * require_folder; each refusal is an app::Failure with app::kBadInput.
 */
#include "study/study_folder.hpp"

#include "common/app/failure.hpp"

#include <cstdio>
#include <filesystem>

namespace study {

std::string StudyFolder::member(long long index, long long count) const {
    int width = 4;
    // The width grows by one digit for each power of ten the count reaches: a count of 9999 keeps
    // 4 digits, 10000 gives 5 and 100000 gives 6, so index 7 of 12000 members becomes
    // members/00007.
    for (long long n = 10000; n <= count; n *= 10) ++width;
    char name[32];
    std::snprintf(name, sizeof name, "%0*lld", width, index);
    return members_dir() + "/" + name;
}

std::string shown_name(const std::string& path) {
    constexpr std::size_t kLongest = 200;
    // Names of up to 200 characters are shown whole; a longer one is cut to its first 200
    // characters and followed by its full length.
    if (path.size() <= kLongest) return path;
    return path.substr(0, kLongest) + "... (" + std::to_string(path.size()) + " characters)";
}

void require_folder(const std::string& path, const std::string& what) {
    namespace fs = std::filesystem;
    std::error_code ec;
    const fs::file_status st = fs::status(path, ec);
    // A folder that does not exist yet passes; any other error from status, such as a name the
    // system cannot take, ends the job.
    if (ec && ec != std::errc::no_such_file_or_directory)
        throw app::Failure(app::kBadInput, what + ": cannot use the folder '" + shown_name(path) +
                                               "': " + ec.message());
    if (fs::exists(st) && !fs::is_directory(st))
        throw app::Failure(app::kBadInput, what + ": '" + shown_name(path) +
                                               "' is a file, not a folder: remove it or choose "
                                               "another --dir");
}

StudyFolder study_folder(const std::string& study_path, const std::string& dir) {
    namespace fs = std::filesystem;
    const fs::path p = fs::absolute(study_path);
    const fs::path d =
        dir.empty() ? p.parent_path() / (p.stem().string() + ".study") : fs::path(dir);
    StudyFolder f{fs::absolute(d).lexically_normal().string()};
    require_folder(f.dir, dir.empty() ? "the study folder" : "--dir");
    require_folder(f.members_dir(), "the members' folder");
    return f;
}

} // namespace study
