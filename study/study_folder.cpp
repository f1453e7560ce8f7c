#include "study/study_folder.hpp"

#include <cstdio>
#include <filesystem>

namespace study {

std::string StudyFolder::member(long long index, long long count) const {
    int width = 4;
    for (long long n = 10000; n <= count; n *= 10) ++width;
    char name[32];
    std::snprintf(name, sizeof name, "%0*lld", width, index);
    return members_dir() + "/" + name;
}

StudyFolder study_folder(const std::string& study_path, const std::string& dir) {
    namespace fs = std::filesystem;
    const fs::path p = fs::absolute(study_path);
    const fs::path d =
        dir.empty() ? p.parent_path() / (p.stem().string() + ".study") : fs::path(dir);
    return StudyFolder{fs::absolute(d).lexically_normal().string()};
}

} // namespace study
