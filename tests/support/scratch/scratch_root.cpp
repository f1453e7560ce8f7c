// Every test program works under a temporary folder of its own. From the
// program's start TMPDIR points into it, so the folders the tests make, the
// files that the programs they start leave under the temporary folder (the
// solver's private folder after a kill or a resource limit) and the
// fixtures' own folders all go with it when the test program ends. Set
// SEEPLINE_KEEP_TEST_DIRS to keep it for a look after a failure.
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>
#include <unistd.h>

namespace {

class ScratchRoot {
  public:
    ScratchRoot() : owner_(::getpid()) {
        const char* base = std::getenv("TMPDIR");
        std::string templ = std::string(base && *base ? base : "/tmp") + "/seepline_tests_XXXXXX";
        if (!mkdtemp(templ.data())) return; // the tests then use the system's folder
        path_ = templ;
        ::setenv("TMPDIR", path_.c_str(), 1);
    }
    ScratchRoot(const ScratchRoot&) = delete;
    ScratchRoot& operator=(const ScratchRoot&) = delete;
    ~ScratchRoot() {
        // A forked child that exits must not take the parent's folder away.
        if (path_.empty() || ::getpid() != owner_) return;
        if (std::getenv("SEEPLINE_KEEP_TEST_DIRS")) {
            std::fprintf(stderr, "test folders kept in %s\n", path_.c_str());
            return;
        }
        std::error_code ec;
        std::filesystem::remove_all(path_, ec);
    }

  private:
    pid_t owner_;
    std::string path_;
};

const ScratchRoot root;

} // namespace
