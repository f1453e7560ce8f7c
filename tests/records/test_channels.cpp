// Output channels: named files, fort.N files made on first write, sinks.
#include "common/records/records.hpp"

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <random>
#include <sstream>

namespace {

namespace fs = std::filesystem;

// Copies the whole file as bytes; a missing file yields an empty string.
std::string slurp(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// Runs each test in a fresh working directory, since fort.N files appear there.
class Channels : public testing::Test {
  protected:
    // The directory name carries a random number, and any leftover of that name is removed first;
    // moving into it puts relative names such as fort.110 there.
    void SetUp() override {
        old_ = fs::current_path();
        dir_ =
            fs::temp_directory_path() / ("rec_channels_" + std::to_string(std::random_device{}()));
        fs::remove_all(dir_);
        fs::create_directories(dir_);
        fs::current_path(dir_);
    }
    // The old directory is restored first so the process is not left inside the one being removed.
    void TearDown() override {
        fs::current_path(old_);
        fs::remove_all(dir_);
    }
    fs::path old_, dir_;
};

// Ending the inner block ends both channels, and unit 55, never written, leaves no fort.55. A5
// keeps the leftmost five letters of NOMARL, and the free-form line starts with a blank.
TEST_F(Channels, UnnamedChannelCreatesFortFileOnFirstWriteOnly) {
    {
        rec::OutChannel quiet = rec::unnamed_out(55);
        rec::OutChannel used = rec::unnamed_out(110);
        EXPECT_FALSE(fs::exists("fort.110"));
        rec::write(used, rec::parse_layout("A5 I3"), {"NOMARL", 0});
        rec::write_free(used, {"x=", 1.5});
        rec::flush(used);
        EXPECT_TRUE(fs::exists("fort.110"));
    }
    EXPECT_FALSE(fs::exists("fort.55"));
    EXPECT_EQ(slurp("fort.110"), "NOMAR  0\n x=1.5\n");
}

// Opening truncates the old contents; the moved-to channel writes on to the same file, and a write
// after close changes nothing.
TEST_F(Channels, NamedFileIsTruncatedAndKeepsLinesInOrder) {
    { std::ofstream("OUT.PRN") << "old contents\n"; }
    rec::OutChannel ch = rec::open_out(8, "OUT.PRN");
    rec::write(ch, rec::parse_layout("' N='I3"), {4});
    rec::write_raw(ch, "raw line\n");
    rec::OutChannel moved = std::move(ch);
    rec::write(moved, rec::parse_layout("F5.1"), {2.5});
    rec::close(moved);
    EXPECT_EQ(slurp("OUT.PRN"), " N=  4\nraw line\n  2.5\n");
    rec::write(moved, rec::parse_layout("I3"), {1}); // after close: nothing, no crash
    EXPECT_EQ(slurp("OUT.PRN"), " N=  4\nraw line\n  2.5\n");
}

// The sink creates no file, so the fresh directory stays empty; a path in a missing directory
// raises InputError naming the path.
TEST_F(Channels, SinkWritesNothingAndUncreatableFileIsReported) {
    rec::OutChannel s = rec::sink_out(20);
    rec::write(s, rec::parse_layout("I3"), {1});
    rec::flush(s);
    EXPECT_TRUE(fs::is_empty(dir_));
    try {
        rec::open_out(8, "no_dir/x.txt");
        FAIL() << "no error";
    } catch (const rec::InputError& e) {
        EXPECT_STREQ(e.what(), "no_dir/x.txt: cannot be created");
    }
}

// The channel ends before open_in reads the file; the read layout has no 1P, yet 0.1 comes back
// exactly.
TEST_F(Channels, WrittenFileReadsBack) {
    const rec::Layout lay = rec::parse_layout("2I5, 1P E13.5");
    {
        rec::OutChannel ch = rec::open_out(8, "RT.DAT");
        rec::write(ch, lay, {3, -7, 0.1});
    }
    rec::InFile in = rec::open_in("RT.DAT");
    const rec::Fields f = rec::read(in, rec::parse_layout("2I5, E13.5"));
    EXPECT_EQ(f.i(0), 3);
    EXPECT_EQ(f.i(1), -7);
    EXPECT_EQ(f.r(2), 0.1);
}

} // namespace

namespace {

// The result is the code's low byte, so 999 gives 231; a zero low byte, as for 0 or 256, gives 1.
TEST(StopCodes, ExitStatusKeepsTheLowByteAndIsNeverZero) {
    const int cases[][2] = {{0, 1}, {256, 1}, {999, 231}, {1111, 87}, {9999, 15}, {3, 3}};
    for (const auto& c : cases) EXPECT_EQ(rec::exit_status(rec::StopCode{c[0]}), c[1]) << c[0];
}

} // namespace
