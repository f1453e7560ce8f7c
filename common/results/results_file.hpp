#pragma once
// The results file: framed binary records (4-byte little-endian length, the
// payload, the length again). The solver writes the mesh header once and one
// step triple per print-out; the converter and the extractor read it back.
//
//   H1 title (80 bytes)          S1 ISTEP, TIME
//   H2 NUMNP                     S2 (KODE, P, Q) per node
//   H3 (X, Y) per node           S3 (VX, VY) per element
//   H4 NUMEL
//   H5 (KX(1..5), SINA, COSA) per element
#include <array>
#include <cstdint>
#include <cstdio>
#include <optional>
#include <string>
#include <vector>

namespace results {

// Material numbers run up to this; 0 or less marks an inactive element.
constexpr int kMaterialCapacity = 99;

// Arrays are 1-based: index 0 is unused, node n is X[n].
struct Header {
    std::string title; // 80 characters, blank padded
    int NUMNP = 0;
    std::vector<double> X, Y;
    int NUMEL = 0;
    std::vector<std::array<int, 5>> KX; // KX[e][0..3] corners 1-4, KX[e][4] material
    std::vector<double> SINA, COSA;
};

struct Step {
    int ISTEP = 0;
    double TIME = 0.0;
    std::vector<int> KODE;      // 1..NUMNP
    std::vector<double> P, Q;   // 1..NUMNP
    std::vector<double> VX, VY; // 1..NUMEL
};

// Writer used by the solver; every triple is flushed when written.
struct Writer {
    std::string name;
    std::FILE* f = nullptr;
    std::vector<unsigned char> buf;
    int NUMNP = -1, NUMEL = -1; // set by write_header; the triples are sized by them

    Writer() = default;
    Writer(const Writer&) = delete;
    Writer& operator=(const Writer&) = delete;
    Writer(Writer&& o) noexcept;
    Writer& operator=(Writer&& o) noexcept;
    ~Writer();
};

Writer create(const std::string& name); // creates or truncates
void write_header(Writer& w, const Header& h);
// Arrays 1-based as in Step; p and q NUMNP+1 long, vx and vy NUMEL+1 long.
void write_step(Writer& w, int ISTEP, double TIME, const std::vector<int>& KODE,
                const std::vector<double>& P, const std::vector<double>& Q,
                const std::vector<double>& VX, const std::vector<double>& VY);

// Reader used by the converter and the extractor. A file that ends inside
// a header record or inside a step triple throws rec::InputError naming the
// record; the end of the file before S1 is the normal end. Every record must
// be exactly as long as the header's counts make it. The header is
// refused as damaged, before any step is read, when a count is larger than a
// record can hold, a corner lies outside 1..NUMNP or a material number is
// above kMaterialCapacity, so that no reader indexes or sizes by them.
struct Reader {
    std::string name;
    std::FILE* f = nullptr;
    int NUMNP = 0, NUMEL = 0;
    std::vector<unsigned char> buf;
    long long offset = 0; // bytes consumed so far
    int steps_read = 0;   // triples begun so far, to name the step in messages
    bool have_header = false;

    Reader() = default;
    Reader(const Reader&) = delete;
    Reader& operator=(const Reader&) = delete;
    Reader(Reader&& o) noexcept;
    Reader& operator=(Reader&& o) noexcept;
    ~Reader();
};

Reader open(const std::string& name); // throws rec::InputError when missing
Header read_header(Reader& r);
// Fills `s` with the next triple; false at the normal end of the file.
bool read_step(Reader& r, Step& s);
// True when no further byte follows (used for the "last triple" look-ahead).
bool at_end(Reader& r);

// Size in bytes of a file with k triples.
long long file_size(int NUMNP, int NUMEL, int k);

} // namespace results
