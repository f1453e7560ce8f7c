// Reading side of the results file. Counts and record lengths come from a file
// that may be damaged or foreign, so every length is checked against the counts
// before it is used, and a record's bytes are taken in bounded chunks: memory
// grows only as far as the file really holds data.
#include "common/records/records.hpp"
#include "common/results/byte_order.hpp"
#include "common/results/results_file.hpp"

#include <algorithm>
#include <stdexcept>
#include <utility>

namespace results {

namespace {

struct RecordKind {
    const char* tag;      // "S2"
    const char* what;     // "nodal values"
    bool in_step;         // named with the step it belongs to
    long long item_bytes; // the payload is this many bytes per item
    const char* items;    // "nodes", for the item count of a mismatched record
};

constexpr RecordKind kH1{"H1", "title", false, 80, ""};
constexpr RecordKind kH2{"H2", "NUMNP", false, 4, ""};
constexpr RecordKind kH3{"H3", "node coordinates", false, 16, "nodes"};
constexpr RecordKind kH4{"H4", "NUMEL", false, 4, ""};
constexpr RecordKind kH5{"H5", "element records", false, 36, "elements"};
constexpr RecordKind kS1{"S1", "step number and time", true, 12, ""};
constexpr RecordKind kS2{"S2", "nodal values", true, 20, "nodes"};
constexpr RecordKind kS3{"S3", "element velocities", true, 16, "elements"};

constexpr std::size_t kChunk = std::size_t{1} << 22;

// The length field is a signed 32-bit count that leaves room for its two
// copies around the payload.
constexpr long long kMaxRecordBytes = 2147483647LL - 8;

std::string record_name(const Reader& r, const RecordKind& k) {
    std::string s = std::string("record ") + k.tag + " (" + k.what + ")";
    if (k.in_step) s += " of step " + std::to_string(r.steps_read);
    return s;
}

[[noreturn]] void fail(const Reader& r, const RecordKind& k, const std::string& why) {
    throw rec::InputError(r.name + ": " + why + " " + record_name(r, k));
}

[[noreturn]] void fail_after(const Reader& r, const RecordKind& k, const std::string& why) {
    throw rec::InputError(r.name + ": " + record_name(r, k) + " " + why);
}

// Reads up to n bytes into dst; returns how many arrived.
std::size_t take(Reader& r, unsigned char* dst, std::size_t n) {
    const std::size_t got = std::fread(dst, 1, n, r.f);
    r.offset += static_cast<long long>(got);
    if (got < n && std::ferror(r.f)) throw rec::InputError(r.name + ": read error");
    return got;
}

int take_length(Reader& r, const RecordKind& k) {
    unsigned char b[4];
    if (take(r, b, 4) != 4) fail(r, k, "file ends inside");
    return bytes::load_i32(b);
}

// What a record of the wrong length holds, in items where it divides.
std::string held(const RecordKind& k, int len) {
    std::string s = std::to_string(len) + " bytes";
    if (*k.items && len % k.item_bytes == 0)
        s += " (" + std::to_string(len / k.item_bytes) + " " + k.items + ")";
    return s;
}

// Reads one framed record into r.buf and returns its payload length, which
// must be `count` items of the kind exactly: a header count that disagrees
// with the records it sizes marks a damaged or edited file.
std::size_t read_record(Reader& r, const RecordKind& k, long long count,
                        const std::string& counts) {
    const int len = take_length(r, k);
    if (len < 0) fail_after(r, k, "has the invalid length " + std::to_string(len));
    const long long need = k.item_bytes * count;
    if (len != need)
        fail_after(r, k,
                   "holds " + held(k, len) + ", expected " + std::to_string(need) + counts +
                       (counts.empty() ? "" : ": the header's count and the record disagree"));
    const auto n = static_cast<std::size_t>(len);
    r.buf.clear();
    for (std::size_t done = 0; done < n;) {
        const std::size_t step = std::min(kChunk, n - done);
        r.buf.resize(done + step);
        if (take(r, r.buf.data() + done, step) != step) fail(r, k, "file ends inside");
        done += step;
    }
    const int tail = take_length(r, k);
    if (tail != len)
        fail_after(r, k,
                   "has the closing length " + std::to_string(tail) + " instead of " +
                       std::to_string(len) + " (damaged file)");
    return n;
}

int read_count(Reader& r, const RecordKind& k) {
    read_record(r, k, 1, "");
    const int n = bytes::load_i32(r.buf.data());
    if (n < 0) fail_after(r, k, "holds the negative count " + std::to_string(n));
    return n;
}

std::string for_count(const char* name, int n) {
    return std::string(" for ") + name + " = " + std::to_string(n);
}

// A count is refused before anything is sized by it when the record that
// holds one item per node (20 bytes in S2) or per element (36 bytes in H5)
// could never be that long.
void check_count(const Reader& r, const RecordKind& k, int n, long long item_bytes,
                 const char* items) {
    const long long most = kMaxRecordBytes / item_bytes;
    if (n > most)
        fail_after(r, k,
                   "holds " + std::string(k.what) + " = " + std::to_string(n) + ", more than the " +
                       std::to_string(most) + " " + items + " a record of the file can hold");
}

// Corners index the node arrays and material numbers size the converters'
// per-material tables, so both are checked here, once for every reader.
void check_elements(const Reader& r, const Header& h) {
    for (int l = 1; l <= h.NUMEL; ++l) {
        const std::string element = "element " + std::to_string(l);
        for (int c = 0; c < 4; ++c) {
            const int n = h.KX[l][c];
            if (n < 1 || n > h.NUMNP)
                fail_after(r, kH5,
                           "names node " + std::to_string(n) + " as corner " +
                               std::to_string(c + 1) + " of " + element +
                               ", outside 1..NUMNP = " + std::to_string(h.NUMNP));
        }
        const int m = h.KX[l][4];
        if (m > kMaterialCapacity)
            fail_after(r, kH5,
                       "gives " + element + " the material number " + std::to_string(m) +
                           ", above the " + std::to_string(kMaterialCapacity) +
                           " materials of a model");
    }
}

} // namespace

Reader::Reader(Reader&& o) noexcept
    : name(std::move(o.name)), f(std::exchange(o.f, nullptr)), NUMNP(o.NUMNP), NUMEL(o.NUMEL),
      buf(std::move(o.buf)), offset(o.offset), steps_read(o.steps_read),
      have_header(o.have_header) {}

Reader& Reader::operator=(Reader&& o) noexcept {
    if (this != &o) {
        if (f) std::fclose(f);
        name = std::move(o.name);
        f = std::exchange(o.f, nullptr);
        NUMNP = o.NUMNP;
        NUMEL = o.NUMEL;
        buf = std::move(o.buf);
        offset = o.offset;
        steps_read = o.steps_read;
        have_header = o.have_header;
    }
    return *this;
}

Reader::~Reader() {
    if (f) std::fclose(f);
}

Reader open(const std::string& name) {
    Reader r;
    r.name = name;
    r.f = std::fopen(name.c_str(), "rb");
    if (!r.f) throw rec::InputError(name + ": file not found");
    return r;
}

Header read_header(Reader& r) {
    if (!r.f) throw std::logic_error("results file: header read from a file never opened");
    Header h;
    read_record(r, kH1, 1, "");
    h.title.assign(reinterpret_cast<const char*>(r.buf.data()), 80);

    h.NUMNP = read_count(r, kH2);
    check_count(r, kH2, h.NUMNP, 20, "nodes");
    read_record(r, kH3, h.NUMNP, for_count("NUMNP", h.NUMNP));
    h.X.assign(static_cast<std::size_t>(h.NUMNP) + 1, 0.0);
    h.Y.assign(static_cast<std::size_t>(h.NUMNP) + 1, 0.0);
    const unsigned char* p = r.buf.data();
    for (int i = 1; i <= h.NUMNP; ++i, p += 16) {
        h.X[i] = bytes::load_f64(p);
        h.Y[i] = bytes::load_f64(p + 8);
    }

    h.NUMEL = read_count(r, kH4);
    check_count(r, kH4, h.NUMEL, 36, "elements");
    read_record(r, kH5, h.NUMEL, for_count("NUMEL", h.NUMEL));
    h.KX.assign(static_cast<std::size_t>(h.NUMEL) + 1, std::array<int, 5>{});
    h.SINA.assign(static_cast<std::size_t>(h.NUMEL) + 1, 0.0);
    h.COSA.assign(static_cast<std::size_t>(h.NUMEL) + 1, 0.0);
    p = r.buf.data();
    for (int l = 1; l <= h.NUMEL; ++l, p += 36) {
        for (int c = 0; c < 5; ++c) h.KX[l][c] = bytes::load_i32(p + 4 * c);
        h.SINA[l] = bytes::load_f64(p + 20);
        h.COSA[l] = bytes::load_f64(p + 28);
    }

    check_elements(r, h);

    r.NUMNP = h.NUMNP;
    r.NUMEL = h.NUMEL;
    r.have_header = true;
    return h;
}

bool at_end(Reader& r) {
    if (!r.f) return true;
    const int c = std::getc(r.f);
    if (c == EOF) {
        if (std::ferror(r.f)) throw rec::InputError(r.name + ": read error");
        return true;
    }
    std::ungetc(c, r.f);
    return false;
}

bool read_step(Reader& r, Step& s) {
    if (!r.have_header) throw std::logic_error("results file: step read before the header");
    if (at_end(r)) return false;
    ++r.steps_read;

    read_record(r, kS1, 1, "");
    s.ISTEP = bytes::load_i32(r.buf.data());
    s.TIME = bytes::load_f64(r.buf.data() + 4);

    read_record(r, kS2, r.NUMNP, for_count("NUMNP", r.NUMNP));
    const auto nodes = static_cast<std::size_t>(r.NUMNP) + 1;
    s.KODE.assign(nodes, 0);
    s.P.assign(nodes, 0.0);
    s.Q.assign(nodes, 0.0);
    const unsigned char* p = r.buf.data();
    for (int i = 1; i <= r.NUMNP; ++i, p += 20) {
        s.KODE[i] = bytes::load_i32(p);
        s.P[i] = bytes::load_f64(p + 4);
        s.Q[i] = bytes::load_f64(p + 12);
    }

    read_record(r, kS3, r.NUMEL, for_count("NUMEL", r.NUMEL));
    const auto elements = static_cast<std::size_t>(r.NUMEL) + 1;
    s.VX.assign(elements, 0.0);
    s.VY.assign(elements, 0.0);
    p = r.buf.data();
    for (int l = 1; l <= r.NUMEL; ++l, p += 16) {
        s.VX[l] = bytes::load_f64(p);
        s.VY[l] = bytes::load_f64(p + 8);
    }
    return true;
}

} // namespace results
