// Results files the converter must refuse whole: header counts that disagree
// with the records they size, and values that would turn into Infinity or NaN
// in an output. An earlier output of the same name stays as it was, and no
// staged copy is left beside it.
#include "fixture.hpp"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <limits>

namespace fs = std::filesystem;

namespace {

// Where the items of the fixture file sit (7 nodes, 4 elements, 3 steps).
constexpr std::size_t kNumelAt = 224;
constexpr std::size_t kFirstStepAt = 384;
constexpr std::size_t kTriple = 240;
constexpr std::size_t kS3At = 168; // within a triple: S3's opening length

std::size_t velocity_at(int step, int element) {
    return kFirstStepAt + kTriple * (step - 1) + kS3At + 4 + 16 * (element - 1);
}

std::size_t pressure_at(int step, int node) {
    return kFirstStepAt + kTriple * (step - 1) + 20 + 4 + 20 * (node - 1) + 4;
}

void put_i32(std::string& bytes, std::size_t at, std::int32_t v) {
    for (int k = 0; k < 4; ++k)
        bytes[at + k] = static_cast<char>(static_cast<std::uint32_t>(v) >> 8 * k);
}

void put_f64(std::string& bytes, std::size_t at, double v) {
    std::uint64_t u;
    std::memcpy(&u, &v, 8);
    for (int k = 0; k < 8; ++k) bytes[at + k] = static_cast<char>(u >> 8 * k);
}

// The last triple's S3 made one element longer, both frames agreeing.
std::string longer_last_s3(std::string bytes) {
    const std::size_t at = kFirstStepAt + 2 * kTriple + kS3At;
    put_i32(bytes, at, 80);
    bytes.insert(at + 4 + 64, std::string(16, '\0'));
    put_i32(bytes, at + 4 + 80, 80);
    return bytes;
}

struct Damage {
    const char* name;
    std::string (*edit)(std::string);
    std::string target; // menu answer and output name
    const char* output;
    std::vector<std::string> said;
};

const Damage kDamages[] = {
    {"numel_one",
     [](std::string b) {
         put_i32(b, kNumelAt, 1);
         return b;
     },
     "2\nTEC.DAT\n-1\n",
     "TEC.DAT",
     {"RESULT.BIN: record H5 (element records) holds 144 bytes (4 elements), expected 36 for "
      "NUMEL = 1"}},
    {"longer_velocity_record",
     longer_last_s3,
     "2\nTEC.DAT\n-1\n",
     "TEC.DAT",
     {"RESULT.BIN:", "record S3 (element velocities) of step 3", "80 bytes instead of 64"}},
    {"huge_velocity_tecplot",
     [](std::string b) {
         put_f64(b, velocity_at(2, 3), 1e308);
         return b;
     },
     "2\nTEC.DAT\n-1\n",
     "TEC.DAT",
     {"RESULT.BIN: step 2 (ISTEP 1, TIME 0.5): the velocity VX of element 3 = 1E+308 is beyond"}},
    {"huge_velocity_femap",
     [](std::string b) {
         put_f64(b, velocity_at(3, 1), -1e300);
         return b;
     },
     "3\nFEMAP.NEU\n-1\n",
     "FEMAP.NEU",
     {"step 3 (ISTEP 2", "element 1"}},
    {"huge_velocity_microavs",
     [](std::string b) {
         put_f64(b, velocity_at(1, 2) + 8, 1e200);
         return b;
     },
     "4\nAVS.INP\n-1\n",
     "AVS.INP",
     {"step 1 (ISTEP 0", "the velocity VY of element 2"}},
    {"nan_pressure",
     [](std::string b) {
         put_f64(b, pressure_at(3, 5), std::numeric_limits<double>::quiet_NaN());
         return b;
     },
     "5\nPLOT.IQ\n-1\n",
     "PLOT.IQ",
     {"the pressure head P of node 5", "is not a number"}},
};

TEST(DamagedResults, AreRefusedAndAnEarlierOutputStays) {
    for (const Damage& d : kDamages) {
        SCOPED_TRACE(d.name);
        const fs::path dir = fixture::fresh_dir(std::string("damaged_") + d.name);
        fixture::write_small_file((dir / "RESULT.BIN").string());
        fixture::spit(dir / "RESULT.BIN", d.edit(fixture::slurp(dir / "RESULT.BIN")));
        fixture::spit(dir / d.output, "an earlier output\n");
        const auto r = fixture::run_converter(dir, "0\n1\nRESULT.BIN\n0\n" + d.target);
        EXPECT_EQ(r.status, 2) << r.errors;
        for (const std::string& s : d.said)
            EXPECT_NE(r.errors.find(s), std::string::npos) << r.errors;
        EXPECT_EQ(r.console.find("NORMAL TERMINATION"), std::string::npos);
        EXPECT_EQ(fixture::slurp(dir / d.output), "an earlier output\n");
        EXPECT_FALSE(fs::exists(dir / (std::string(d.output) + ".part")));
        fs::remove_all(dir);
    }
}

// The same file undamaged converts, and the output takes its name.
TEST(DamagedResults, TheUndamagedFileReplacesTheEarlierOutput) {
    const fs::path dir = fixture::fresh_dir("undamaged");
    fixture::write_small_file((dir / "RESULT.BIN").string());
    fixture::spit(dir / "TEC.DAT", "an earlier output\n");
    const auto r = fixture::run_converter(dir, "0\n1\nRESULT.BIN\n0\n2\nTEC.DAT\n-1\n");
    EXPECT_EQ(r.status, 0) << r.errors;
    EXPECT_NE(fixture::slurp(dir / "TEC.DAT"), "an earlier output\n");
    EXPECT_FALSE(fs::exists(dir / "TEC.DAT.part"));
    fs::remove_all(dir);
}

} // namespace
