#pragma once
// A folder of the program's own under the system's temporary folder (the
// name starts with `prefix`), created when first asked for and removed with
// everything in it when the object goes.
#include <string>

namespace app {

class PrivateFolder {
  public:
    explicit PrivateFolder(std::string prefix) : prefix_(std::move(prefix)) {}
    PrivateFolder(const PrivateFolder&) = delete;
    PrivateFolder& operator=(const PrivateFolder&) = delete;
    ~PrivateFolder();
    // Creates the folder (once) and returns its path; throws app::Failure
    // (bad input) naming the parent folder when it cannot be made.
    const std::string& path();
    std::string file(const std::string& name) { return path() + "/" + name; }

  private:
    std::string prefix_, path_;
};

} // namespace app
