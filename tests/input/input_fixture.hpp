#pragma once
// Input files and captured output channels for the model-input tests.
#include "common/records/records.hpp"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <unistd.h>

namespace seep::testing {

// A scratch directory removed at the end of the test.
class Scratch {
  public:
    Scratch() {
        std::string pattern =
            (std::filesystem::temp_directory_path() / "seep_input_XXXXXX").string();
        dir_ = mkdtemp(pattern.data());
    }
    ~Scratch() { std::filesystem::remove_all(dir_); }
    Scratch(const Scratch&) = delete;
    Scratch& operator=(const Scratch&) = delete;

    std::string path(const std::string& name) const { return (dir_ / name).string(); }

    // Opens `text` as an input data file named "model.dat" in messages.
    rec::InFile input(const std::string& text, const std::string& name = "model.dat") const {
        std::ofstream(path(name), std::ios::binary) << text;
        rec::InFile in = rec::open_in(path(name));
        in.name = name;
        return in;
    }

  private:
    std::filesystem::path dir_;
};

// An output channel writing to a file whose whole text can be taken back.
class Captured {
  public:
    Captured(const Scratch& s, int unit, const std::string& name)
        : path_(s.path(name)), ch(rec::open_out(unit, path_)) {}
    std::string text() {
        rec::flush(ch);
        std::ifstream f(path_, std::ios::binary);
        std::stringstream ss;
        ss << f.rdbuf();
        return ss.str();
    }

  private:
    std::string path_;

  public:
    rec::OutChannel ch;
};

// Joins lines, each ended by '\n'.
inline std::string lines(std::initializer_list<std::string> l) {
    std::string s;
    for (const auto& x : l) s += x + "\n";
    return s;
}

} // namespace seep::testing
