/*
 * Checks the binary results file against its writer and reader. The file is a header of five
 * records (title, node count, coordinates, element count, element records) followed by triples of
 * step records. Each record is framed by its byte length before and after, and everything is
 * little-endian. The tests write sample models through write_header and write_step, then read them
 * back, compare lengths with file_size, match exact bytes, and cut or patch bytes to check the
 * reader's messages. read_error drives a full read, header first and then steps until read_step
 * returns false, and returns the InputError text. Arrays are 1-based, and index 0 is neither
 * written nor compared.
 */
#include "common/records/records.hpp"
#include "common/results/results_file.hpp"

#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <unistd.h>
#include <vector>

namespace fs = std::filesystem;

namespace {

// The directory is named by the process id, so separate test processes do not share files. Within
// one process the same leaf is reused and overwritten.
fs::path scratch(const std::string& leaf) {
    const fs::path dir =
        fs::temp_directory_path() / ("seepline_results_" + std::to_string(::getpid()));
    fs::create_directories(dir);
    return dir / leaf;
}

// Returns the whole file as bytes; a missing file gives an empty vector.
std::vector<unsigned char> slurp(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Replaces the file with exactly these bytes.
void spit(const fs::path& p, const std::vector<unsigned char>& b) {
    std::ofstream out(p, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(b.data()), static_cast<std::streamsize>(b.size()));
}

// A small model whose values are all different, so a swapped or shifted item
// shows up in the comparison.
results::Header sample_header(int numnp, int numel) {
    // Arrays hold NUMNP+1 and NUMEL+1 entries, with index 0 left zero. X grows by 0.25 per node
    // and Y is -1/(i+2), so no two entries are equal.
    results::Header h;
    h.title = "\x83\x65\x83\x58\x83\x67 dam section"; // a Shift-JIS word, then ASCII
    h.NUMNP = numnp;
    h.X.assign(numnp + 1, 0.0);
    h.Y.assign(numnp + 1, 0.0);
    for (int i = 1; i <= numnp; ++i) {
        h.X[i] = 0.25 * i;
        h.Y[i] = -1.0 / (i + 2);
    }
    h.NUMEL = numel;
    h.KX.assign(numel + 1, {});
    h.SINA.assign(numel + 1, 0.0);
    h.COSA.assign(numel + 1, 0.0);
    // Corners wrap round the nodes so that every one is a node of the model.
    auto node = [numnp](int n) { return numnp > 0 ? (n - 1) % numnp + 1 : n; };
    for (int l = 1; l <= numel; ++l) {
        h.KX[l] = {node(l), node(l + 1), node(l + 2), node(l + 2),
                   l % 3 - 1}; // triangles; some inactive
        h.SINA[l] = 0.1 * l;
        h.COSA[l] = -0.3 * l;
    }
    return h;
}

// Step k gives ISTEP k%2 and TIME 1.5k, except step 2, whose TIME is -0.0, so the sign of zero
// must survive the round trip. KODE runs from -2 to 2.
results::Step sample_step(int k, int numnp, int numel) {
    results::Step s;
    s.ISTEP = k % 2; // step numbers restart after a stage change
    s.TIME = k == 2 ? -0.0 : 1.5 * k;
    s.KODE.assign(numnp + 1, 0);
    s.P.assign(numnp + 1, 0.0);
    s.Q.assign(numnp + 1, 0.0);
    for (int i = 1; i <= numnp; ++i) {
        s.KODE[i] = (i + k) % 5 - 2;
        s.P[i] = 1e-300 * i + k;
        s.Q[i] = -3.0e7 / (i + k);
    }
    s.VX.assign(numel + 1, 0.0);
    s.VY.assign(numel + 1, 0.0);
    for (int l = 1; l <= numel; ++l) {
        s.VX[l] = 1.0 / (7 * l + k);
        s.VY[l] = -2.5e-9 * l * k;
    }
    return s;
}

// The writer is local, so it ends when this returns, before any reader opens the file.
void write_file(const fs::path& p, const results::Header& h,
                const std::vector<results::Step>& steps) {
    results::Writer w = results::create(p.string());
    results::write_header(w, h);
    for (const auto& s : steps) write_step(w, s.ISTEP, s.TIME, s.KODE, s.P, s.Q, s.VX, s.VY);
}

// Comparing bit patterns tells -0.0 from 0.0, which == would not.
std::uint64_t bits(double v) {
    return std::bit_cast<std::uint64_t>(v);
}

// Starts at 1 because entry 0 is not part of the file; a failed size ASSERT leaves only this
// helper.
void expect_same_reals(const std::vector<double>& a, const std::vector<double>& b) {
    ASSERT_EQ(a.size(), b.size());
    for (std::size_t i = 1; i < a.size(); ++i) EXPECT_EQ(bits(a[i]), bits(b[i])) << "index " << i;
}

// Reads the header and every step; an empty string means the whole file was accepted. Other
// exceptions pass through.
std::string read_error(const fs::path& p) {
    try {
        results::Reader r = results::open(p.string());
        results::read_header(r);
        results::Step s;
        while (results::read_step(r, s)) {
        }
    } catch (const rec::InputError& e) {
        return e.what();
    }
    return "";
}

} // namespace

// The title comes back padded with blanks to 80 bytes. After three triples the reader's offset
// equals file_size for three triples, so no bytes are left over.
TEST(ResultsFile, RoundTripKeepsEveryItemBitForBit) {
    const int numnp = 7, numel = 4;
    const auto h = sample_header(numnp, numel);
    std::vector<results::Step> steps;
    for (int k = 1; k <= 3; ++k) steps.push_back(sample_step(k, numnp, numel));
    const fs::path p = scratch("roundtrip.bin");
    write_file(p, h, steps);

    results::Reader r = results::open(p.string());
    const results::Header g = results::read_header(r);
    EXPECT_EQ(g.title, h.title + std::string(80 - h.title.size(), ' '));
    EXPECT_EQ(g.NUMNP, numnp);
    EXPECT_EQ(g.NUMEL, numel);
    expect_same_reals(g.X, h.X);
    expect_same_reals(g.Y, h.Y);
    expect_same_reals(g.SINA, h.SINA);
    expect_same_reals(g.COSA, h.COSA);
    for (int l = 1; l <= numel; ++l) EXPECT_EQ(g.KX[l], h.KX[l]);

    results::Step s;
    for (const auto& want : steps) {
        ASSERT_FALSE(results::at_end(r));
        ASSERT_TRUE(results::read_step(r, s));
        EXPECT_EQ(s.ISTEP, want.ISTEP);
        EXPECT_EQ(bits(s.TIME), bits(want.TIME));
        EXPECT_EQ(s.KODE, want.KODE);
        expect_same_reals(s.P, want.P);
        expect_same_reals(s.Q, want.Q);
        expect_same_reals(s.VX, want.VX);
        expect_same_reals(s.VY, want.VY);
    }
    EXPECT_TRUE(results::at_end(r));
    EXPECT_FALSE(results::read_step(r, s));
    EXPECT_EQ(r.offset, results::file_size(numnp, numel, 3));
}

// The header takes 128 bytes with no items: 88 for H1, 12 each for H2 and H4, and 8 for the frames
// of H3 and H5. Each node adds 16 bytes and each element 36 (five 4-byte items, two reals). A
// triple adds 36, plus 20 per node and 16 per element. For 7 nodes, 4 elements and 3 triples: 128
// + 112 + 144 + 3 × 240 = 1104.
TEST(ResultsFile, LengthFollowsTheSizeFormula) {
    struct Case {
        int numnp, numel, k;
    };
    for (const Case c : {Case{0, 0, 0}, Case{1, 1, 1}, Case{7, 4, 3}, Case{40, 0, 2},
                         Case{0, 25, 5}, Case{123, 200, 4}}) {
        std::vector<results::Step> steps;
        for (int k = 1; k <= c.k; ++k) steps.push_back(sample_step(k, c.numnp, c.numel));
        const fs::path p = scratch("size.bin");
        write_file(p, sample_header(c.numnp, c.numel), steps);
        const long long want =
            128 + 16LL * c.numnp + 36LL * c.numel + c.k * (36 + 20LL * c.numnp + 16LL * c.numel);
        EXPECT_EQ(results::file_size(c.numnp, c.numel, c.k), want);
        EXPECT_EQ(static_cast<long long>(fs::file_size(p)), want)
            << c.numnp << " nodes, " << c.numel << " elements, " << c.k << " triples";
    }
}

// One node and one element keep every record short enough to spell out. Material 258 has two
// nonzero bytes, so a wrong byte order would show, and ISTEP -1 is written as four 0xFF bytes.
TEST(ResultsFile, BytesAreLittleEndianFramedRecords) {
    results::Header h;
    h.title = "T";
    h.NUMNP = 1;
    h.X = {0.0, 1.0};
    h.Y = {0.0, -2.0};
    h.NUMEL = 1;
    h.KX = {{}, {1, 1, 1, 1, 258}};
    h.SINA = {0.0, 0.0};
    h.COSA = {0.0, 1.0};
    const fs::path p = scratch("bytes.bin");
    write_file(p, h,
               {results::Step{-1, 0.5, {0, 3}, {0.0, 2.0}, {0.0, 0.0}, {0.0, 0.0}, {0.0, 0.0}}});

    // i32 and f64 append the low byte first; f64 takes the bit pattern of a double.
    std::vector<unsigned char> want;
    auto i32 = [&](std::uint32_t v) {
        for (int k = 0; k < 4; ++k) want.push_back(static_cast<unsigned char>(v >> 8 * k));
    };
    auto f64 = [&](std::uint64_t v) {
        for (int k = 0; k < 8; ++k) want.push_back(static_cast<unsigned char>(v >> 8 * k));
    };
    i32(80);
    want.push_back('T');
    want.insert(want.end(), 79, ' ');
    i32(80);
    i32(4), i32(1), i32(4);                                             // H2
    i32(16), f64(0x3FF0000000000000), f64(0xC000000000000000), i32(16); // H3: 1.0, -2.0
    i32(4), i32(1), i32(4);                                             // H4
    i32(36);
    for (int c = 0; c < 4; ++c) i32(1);
    i32(258), f64(0), f64(0x3FF0000000000000), i32(36);         // H5
    i32(12), i32(0xFFFFFFFF), f64(0x3FE0000000000000), i32(12); // S1: -1, 0.5
    i32(20), i32(3), f64(0x4000000000000000), f64(0), i32(20);  // S2
    i32(16), f64(0), f64(0), i32(16);                           // S3
    EXPECT_EQ(slurp(p), want);
}

// Every cut of a valid file either falls between triples (a normal end) or
// inside a record, which the reader must name.
TEST(ResultsFile, TruncatedFileNamesTheRecordItEndsIn) {
    const int numnp = 3, numel = 2;
    std::vector<results::Step> steps;
    for (int k = 1; k <= 3; ++k) steps.push_back(sample_step(k, numnp, numel));
    const fs::path full = scratch("full.bin");
    write_file(full, sample_header(numnp, numel), steps);
    const auto bytes = slurp(full);

    struct Rec {
        std::string name;
        long long size;
    };
    // Each size includes the two 4-byte frames, so H1's 88 is the 80-byte title plus 8.
    std::vector<Rec> order = {{"record H1 (title)", 88},
                              {"record H2 (NUMNP)", 12},
                              {"record H3 (node coordinates)", 16 * numnp + 8},
                              {"record H4 (NUMEL)", 12},
                              {"record H5 (element records)", 36 * numel + 8}};
    for (int k = 1; k <= 3; ++k) {
        const std::string of = " of step " + std::to_string(k);
        order.push_back({"record S1 (step number and time)" + of, 20});
        order.push_back({"record S2 (nodal values)" + of, 20 * numnp + 8});
        order.push_back({"record S3 (element velocities)" + of, 16 * numel + 8});
    }
    const fs::path cut = scratch("cut.bin");
    long long start = 0;
    for (const Rec& rec : order) {
        // Every length from the record's first byte up to one byte short of its end is tried, so
        // the cut at 0 falls inside H1.
        for (long long len = start; len < start + rec.size; ++len) {
            spit(cut, {bytes.begin(), bytes.begin() + len});
            const std::string got = read_error(cut);
            // A cut exactly before an S1 is a normal end of file. A cut exactly before a header
            // record, or before S2 or S3, still reports that record.
            const bool between_triples = len == start && rec.name.starts_with("record S1");
            if (between_triples)
                EXPECT_EQ(got, "") << "cut at " << len;
            else
                EXPECT_EQ(got, cut.string() + ": file ends inside " + rec.name) << "cut at " << len;
        }
        start += rec.size;
    }
    // The listed sizes must add up to the whole file, so every byte position was tried.
    ASSERT_EQ(start, static_cast<long long>(bytes.size()));
    EXPECT_EQ(read_error(full), "");
}

// Each damaged item of a file, and what the reader says of it; an empty
// message means the file is sound. Nothing is indexed, sized or allocated by a
// damaged count, corner or material number: the file is refused first.
TEST(ResultsFile, DamagedLengthsCountsCornersAndMaterialsAreRejectedBeforeUse) {
    const int numnp = 4, numel = 2; // element 1: 1 2 3 3, material 0; element 2: 2 3 4 4, 1
    const fs::path full = scratch("good.bin");
    write_file(full, sample_header(numnp, numel), {sample_step(1, numnp, numel)});
    const auto good = slurp(full);
    // These are the offsets of each record's leading length: H1 takes 88 bytes, H2 and H4 12, H3
    // 16 per node plus 8, H5 36 per element plus 8, and S1 20.
    const std::size_t h2 = 88, h3 = h2 + 12, h4 = h3 + 16 * numnp + 8, h5 = h4 + 12;
    const std::size_t s1 = h5 + 36 * numel + 8, s2 = s1 + 20;
    // Item c (0-3 corners, 4 the material) of element l.
    auto kx = [&](int l, int c) { return h5 + 4 + 36 * (l - 1) + 4 * c; };

    // Copies the good bytes and overwrites four at the offset, low byte first, so each case
    // damages a single item.
    auto patch = [&](std::size_t at, std::uint32_t v) {
        auto b = good;
        for (int k = 0; k < 4; ++k) b[at + k] = static_cast<unsigned char>(v >> 8 * k);
        return b;
    };
    // Every case is written to this one path, so each message starts with its name.
    const std::string n = scratch("bad.bin").string();
    const std::string h5_says = n + ": record H5 (element records) ";
    struct Case {
        std::vector<unsigned char> file;
        std::string message;
    };
    // Counts over the limit are refused at H2 or H4. A count within it still fails when H3's
    // length disagrees, here 107374181 × 16 = 1717986896 bytes expected. A corner outside 1..NUMNP
    // and a material above 99 are refused, while 99 and 0x80000000 pass. Negative, wrong or
    // mismatched closing lengths are named with their record.
    const Case cases[] = {
        {patch(h2 + 4, 0xFFFFFFFC), n + ": record H2 (NUMNP) holds the negative count -4"},
        {patch(h2 + 4, 0x7FFFFFFF),
         n + ": record H2 (NUMNP) holds NUMNP = 2147483647, more than the 107374181 nodes a "
             "record of the file can hold"},
        {patch(h2 + 4, 107374182),
         n + ": record H2 (NUMNP) holds NUMNP = 107374182, more than the 107374181 nodes a "
             "record of the file can hold"},
        {patch(h2 + 4, 107374181),
         n + ": record H3 (node coordinates) holds 64 bytes (4 nodes), expected 1717986896 for "
             "NUMNP = 107374181: the header's count and the record disagree"},
        // A count edited in the header disagrees with the record it sizes.
        {patch(h2 + 4, numnp - 1),
         n + ": record H3 (node coordinates) holds 64 bytes (4 nodes), expected 48 for NUMNP = "
             "3: the header's count and the record disagree"},
        {patch(h4 + 4, 5),
         n + ": record H5 (element records) holds 72 bytes (2 elements), expected 180 for NUMEL = "
             "5: the header's count and the record disagree"},
        {patch(h4 + 4, 1),
         n + ": record H5 (element records) holds 72 bytes (2 elements), expected 36 for NUMEL = "
             "1: the header's count and the record disagree"},
        {patch(h4 + 4, 59652324),
         n + ": record H4 (NUMEL) holds NUMEL = 59652324, more than the 59652323 elements a "
             "record of the file can hold"},
        {patch(kx(2, 2), 5),
         h5_says + "names node 5 as corner 3 of element 2, outside 1..NUMNP = 4"},
        {patch(kx(1, 0), 0),
         h5_says + "names node 0 as corner 1 of element 1, outside 1..NUMNP = 4"},
        {patch(kx(1, 3), 0x80000000),
         h5_says + "names node -2147483648 as corner 4 of element 1, outside 1..NUMNP = 4"},
        {patch(kx(1, 4), 1000000),
         h5_says + "gives element 1 the material number 1000000, above the 99 materials of a "
                   "model"},
        {patch(kx(2, 4), 100),
         h5_says + "gives element 2 the material number 100, above the 99 materials of a model"},
        {patch(kx(2, 4), 99), ""},
        {patch(kx(2, 4), 0x80000000), ""}, // an inactive element, whatever its number
        {patch(s2, 0x7FFFFFF0),
         n + ": record S2 (nodal values) of step 1 holds 2147483632 bytes, expected 80 for "
             "NUMNP = 4: the header's count and the record disagree"},
        {patch(s2, 76),
         n + ": record S2 (nodal values) of step 1 holds 76 bytes, expected 80 for NUMNP = 4: "
             "the header's count and the record disagree"},
        {patch(h3, 0x80000000),
         n + ": record H3 (node coordinates) has the invalid length -2147483648"},
        {patch(0, 0x7FFFFFF0), n + ": record H1 (title) holds 2147483632 bytes, expected 80"},
        {patch(s1, 4), n + ": record S1 (step number and time) of step 1 holds 4 bytes, "
                           "expected 12"},
        {patch(h3 + 4 + 16 * numnp, 24),
         n + ": record H3 (node coordinates) has the closing length 24 instead of 64 "
             "(damaged file)"},
    };
    for (const Case& c : cases) {
        spit(n, c.file);
        EXPECT_EQ(read_error(n), c.message);
    }
}

// A reader takes its items from the front of a record: bytes beyond them, in
// any record, are passed over with the record.
TEST(ResultsFile, RecordsLongerThanTheirCountsAreRefused) {
    const int numnp = 3, numel = 2;
    const std::vector<results::Step> steps = {sample_step(1, numnp, numel),
                                              sample_step(2, numnp, numel)};
    const fs::path full = scratch("exact.bin");
    write_file(full, sample_header(numnp, numel), steps);
    const auto good = slurp(full);
    const char* const names[] = {"H1 (title)",
                                 "H2 (NUMNP)",
                                 "H3 (node coordinates)",
                                 "H4 (NUMEL)",
                                 "H5 (element records)",
                                 "S1 (step number and time) of step 1",
                                 "S2 (nodal values) of step 1",
                                 "S3 (element velocities) of step 1",
                                 "S1 (step number and time) of step 2",
                                 "S2 (nodal values) of step 2",
                                 "S3 (element velocities) of step 2"};
    // Record `widened` of the file gets 5 more payload bytes, both frames agreeing.
    for (std::size_t widened = 0; widened < std::size(names); ++widened) {
        std::vector<unsigned char> wide;
        std::size_t record = 0;
        // Walks the good file record by record using each leading length. The chosen record gets
        // both lengths raised by 5 and five 0xEE bytes after its payload, and at moves past the
        // payload and both frames.
        for (std::size_t at = 0; at < good.size(); ++record) {
            std::uint32_t len = 0;
            for (int k = 0; k < 4; ++k) len |= std::uint32_t{good[at + k]} << 8 * k;
            const std::uint32_t extra = record == widened ? 5 : 0;
            auto put_len = [&] {
                for (int k = 0; k < 4; ++k)
                    wide.push_back(static_cast<unsigned char>((len + extra) >> 8 * k));
            };
            put_len();
            wide.insert(wide.end(), good.begin() + at + 4, good.begin() + at + 4 + len);
            wide.insert(wide.end(), extra, 0xEE);
            put_len();
            at += len + 8;
        }
        const fs::path p = scratch("wide.bin");
        spit(p, wide);
        const std::string said = read_error(p);
        // Whichever record was widened, header or step, the reader must name it and its byte
        // count.
        EXPECT_NE(said.find(std::string("record ") + names[widened] + " holds "), std::string::npos)
            << said;
    }
}

// A missing file is reported by name. A header with no triples is at its end at once, and
// read_step returns false.
TEST(ResultsFile, MissingFileAndHeaderWithoutTriples) {
    EXPECT_EQ(read_error(scratch("absent.bin")),
              scratch("absent.bin").string() + ": file not found");
    const fs::path p = scratch("headonly.bin");
    write_file(p, sample_header(4, 3), {});
    results::Reader r = results::open(p.string());
    results::read_header(r);
    results::Step s;
    EXPECT_TRUE(results::at_end(r));
    EXPECT_FALSE(results::read_step(r, s));
}

// Y one entry short, and VY of size 2 instead of NUMEL+1 = 3, are both refused with
// invalid_argument. The inner block ends the first writer before create opens the same path again.
TEST(ResultsFile, WriterRefusesArraysShorterThanTheCounts) {
    const fs::path p = scratch("short.bin");
    auto h = sample_header(3, 2);
    h.Y.pop_back();
    {
        results::Writer w = results::create(p.string());
        EXPECT_THROW(results::write_header(w, h), std::invalid_argument);
    }
    results::Writer w = results::create(p.string());
    results::write_header(w, sample_header(3, 2));
    auto s = sample_step(1, 3, 2);
    s.VY.resize(2);
    EXPECT_THROW(write_step(w, s.ISTEP, s.TIME, s.KODE, s.P, s.Q, s.VX, s.VY),
                 std::invalid_argument);
}

// The sizes are checked while the writer is still open, so after each call the header and then the
// first triple must already be on disk.
TEST(ResultsFile, EachTripleIsOnDiskBeforeTheNextIsWritten) {
    const fs::path p = scratch("flushed.bin");
    results::Writer w = results::create(p.string());
    results::write_header(w, sample_header(5, 3));
    EXPECT_EQ(static_cast<long long>(fs::file_size(p)), results::file_size(5, 3, 0));
    const auto s = sample_step(1, 5, 3);
    write_step(w, s.ISTEP, s.TIME, s.KODE, s.P, s.Q, s.VX, s.VY);
    EXPECT_EQ(static_cast<long long>(fs::file_size(p)), results::file_size(5, 3, 1));
}
