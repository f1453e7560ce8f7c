// Writing side of the results file: the solver's mesh header and one triple
// per print-out. Each record is assembled in the writer's buffer, framing
// included, and goes out with a single fwrite.
#include "common/records/records.hpp"
#include "common/results/byte_order.hpp"
#include "common/results/results_file.hpp"

#include <climits>
#include <stdexcept>
#include <utility>

namespace results {

namespace {

// The length field is a signed 32-bit count; a record must also leave room for
// its two length fields.
constexpr long long kMaxPayload = INT_MAX - 8LL;

// Each 1-based array needs its unused slot 0 plus one entry per item. For example, NUMNP = 3 needs
// X to hold at least 4 values; a longer array is accepted, and its extra entries are not written.
void require_length(const char* what, std::size_t have, long long need) {
    if (static_cast<long long>(have) < need)
        throw std::invalid_argument(std::string("results file: ") + what +
                                    " holds fewer values than the counts announce");
}

// Frames a record of `payload` bytes in w.buf and returns where its items go;
// end_record writes it out once the caller has stored exactly that many bytes.
unsigned char* begin_record(Writer& w, const char* record, long long payload) {
    // Every record needs a file opened by create; a default-constructed or moved-from writer has f
    // null.
    if (!w.f) throw std::logic_error("results file: write to a writer that was never created");
    // The largest count refused here is set by the widest item. For S2 at 20 bytes per node,
    // (INT_MAX - 8) / 20 = 107374181 nodes still fits, and one node more is refused before the
    // buffer is resized.
    if (payload > kMaxPayload)
        throw rec::InputError(w.name + ": record " + record + " would need " +
                              std::to_string(payload) +
                              " bytes, more than one record of the results file can hold");
    // The buffer holds the leading length, then the payload, then the trailing length. Both
    // lengths are stored now, so the caller only fills the payload between them, starting at the
    // returned cursor.
    w.buf.resize(static_cast<std::size_t>(payload) + 8);
    unsigned char* p = w.buf.data();
    bytes::store_i32(p, static_cast<int>(payload));
    unsigned char* tail = w.buf.data() + w.buf.size() - 4;
    bytes::store_i32(tail, static_cast<int>(payload));
    return p;
}

// The whole framed record goes out in one fwrite. Errors that stdio buffering holds back are
// caught later by finish_write.
void end_record(Writer& w) {
    if (std::fwrite(w.buf.data(), 1, w.buf.size(), w.f) != w.buf.size())
        throw rec::InputError(w.name + ": write failed (disk full or file not writable)");
}

// A count record has a 4-byte payload, so it takes 12 bytes in the file with its framing.
void put_count_record(Writer& w, const char* record, int n) {
    unsigned char* p = begin_record(w, record, 4);
    bytes::store_i32(p, n);
    end_record(w);
}

// fflush pushes out buffered records, and ferror reports any earlier write that failed without a
// short count.
void finish_write(Writer& w) {
    if (std::fflush(w.f) != 0 || std::ferror(w.f))
        throw rec::InputError(w.name + ": write failed (disk full or file not writable)");
}

} // namespace

// The source's file pointer is taken and set to null, so only one writer ever closes the file.
Writer::Writer(Writer&& o) noexcept
    : name(std::move(o.name)), f(std::exchange(o.f, nullptr)), buf(std::move(o.buf)),
      NUMNP(o.NUMNP), NUMEL(o.NUMEL) {}

Writer& Writer::operator=(Writer&& o) noexcept {
    if (this != &o) {
        // The file this writer already holds is closed before another is taken over, so it is not
        // leaked.
        if (f) std::fclose(f);
        name = std::move(o.name);
        f = std::exchange(o.f, nullptr);
        buf = std::move(o.buf);
        NUMNP = o.NUMNP;
        NUMEL = o.NUMEL;
    }
    return *this;
}

Writer::~Writer() {
    if (f) std::fclose(f);
}

Writer create(const std::string& name) {
    Writer w;
    w.name = name;
    // Mode "wb" truncates an existing file, so a new run never appends to the triples of an
    // earlier run.
    w.f = std::fopen(name.c_str(), "wb");
    if (!w.f) throw rec::InputError(name + ": cannot create the results file");
    return w;
}

// All array lengths are checked before the first record is written, so a short array leaves
// nothing of this header in the file.
void write_header(Writer& w, const Header& h) {
    if (h.NUMNP < 0 || h.NUMEL < 0)
        throw std::invalid_argument("results file: negative node or element count");
    const long long n = h.NUMNP, e = h.NUMEL;
    require_length("X", h.X.size(), n + 1);
    require_length("Y", h.Y.size(), n + 1);
    require_length("KX", h.KX.size(), e + 1);
    require_length("SINA", h.SINA.size(), e + 1);
    require_length("COSA", h.COSA.size(), e + 1);

    unsigned char* p = begin_record(w, "H1", 80);
    // A shorter title is padded with blanks, and a longer one is cut to its first 80 characters.
    for (std::size_t k = 0; k < 80; ++k)
        *p++ = k < h.title.size() ? static_cast<unsigned char>(h.title[k]) : ' ';
    end_record(w);

    put_count_record(w, "H2", h.NUMNP);

    // Each node takes 16 bytes, X then Y; NUMNP = 3 gives a 48-byte payload.
    p = begin_record(w, "H3", 16 * n);
    for (int i = 1; i <= h.NUMNP; ++i) {
        bytes::store_f64(p, h.X[i]);
        bytes::store_f64(p, h.Y[i]);
    }
    end_record(w);

    put_count_record(w, "H4", h.NUMEL);

    // Each element takes 36 bytes: the five KX integers (20 bytes), then SINA and COSA.
    p = begin_record(w, "H5", 36 * e);
    for (int l = 1; l <= h.NUMEL; ++l) {
        for (int c = 0; c < 5; ++c) bytes::store_i32(p, h.KX[l][c]);
        bytes::store_f64(p, h.SINA[l]);
        bytes::store_f64(p, h.COSA[l]);
    }
    end_record(w);

    // The counts are set only once every header record is written. If any of them fails, NUMNP
    // stays -1 and write_step refuses to write.
    w.NUMNP = h.NUMNP;
    w.NUMEL = h.NUMEL;
    finish_write(w);
}

void write_step(Writer& w, int ISTEP, double TIME, const std::vector<int>& KODE,
                const std::vector<double>& P, const std::vector<double>& Q,
                const std::vector<double>& VX, const std::vector<double>& VY) {
    if (w.NUMNP < 0) throw std::logic_error("results file: step written before the header");
    const long long n = w.NUMNP, e = w.NUMEL;
    require_length("KODE", KODE.size(), n + 1);
    require_length("P", P.size(), n + 1);
    require_length("Q", Q.size(), n + 1);
    require_length("VX", VX.size(), e + 1);
    require_length("VY", VY.size(), e + 1);

    // S1 holds ISTEP in 4 bytes and TIME in 8 bytes, 12 bytes in all.
    unsigned char* p = begin_record(w, "S1", 12);
    bytes::store_i32(p, ISTEP);
    bytes::store_f64(p, TIME);
    end_record(w);

    p = begin_record(w, "S2", 20 * n);
    for (int i = 1; i <= w.NUMNP; ++i) {
        bytes::store_i32(p, KODE[i]);
        bytes::store_f64(p, P[i]);
        bytes::store_f64(p, Q[i]);
    }
    end_record(w);

    p = begin_record(w, "S3", 16 * e);
    for (int l = 1; l <= w.NUMEL; ++l) {
        bytes::store_f64(p, VX[l]);
        bytes::store_f64(p, VY[l]);
    }
    end_record(w);

    // A run that dies later must still leave every triple written so far.
    finish_write(w);
}

// The 128 bytes are the header's payloads of 80 + 4 + 4 plus five framings of 8. Each triple adds
// three framings and S1's payload (24 + 12 = 36). For NUMNP = 3, NUMEL = 2 and k = 1: 128 + 48 +
// 72 + (36 + 60 + 32) = 376.
long long file_size(int NUMNP, int NUMEL, int k) {
    const long long n = NUMNP, e = NUMEL;
    return 128 + 16 * n + 36 * e + k * (36 + 20 * n + 16 * e);
}

} // namespace results
