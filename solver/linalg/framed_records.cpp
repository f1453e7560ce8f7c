/*
 * Builds and reads framed records. The put functions append the raw bytes of ints and doubles to a
 * payload buffer. write_record frames the payload with a 32-bit length before and after it, and
 * read_record checks both length words before it hands the payload back. The get functions copy
 * values out of a payload at a byte offset with memcpy, so unaligned offsets work, but they check
 * no bounds: the caller must first confirm the size with payload_holds.
 */
#include "solver/linalg/framed_records.hpp"

#include "common/records/records.hpp"

#include <bit>
#include <cstdint>
#include <cstring>
#include <limits>

namespace seep {

// The records are little-endian on every platform the suite runs on; a
// big-endian port would have to swap here and nowhere else.
static_assert(std::endian::native == std::endian::little);

namespace {

// Copies the bytes as they lie in memory; with the little-endian assertion above, this is also the
// byte order of the record.
void append(std::vector<unsigned char>& buf, const void* v, std::size_t bytes) {
    const auto* b = static_cast<const unsigned char*>(v);
    buf.insert(buf.end(), b, b + bytes);
}

[[noreturn]] void fail(const std::string& name, const std::string& why) {
    throw rec::InputError(name + ": " + why);
}

} // namespace

void put_int(std::vector<unsigned char>& buf, int v) {
    append(buf, &v, sizeof v);
}

void put_ints(std::vector<unsigned char>& buf, const int* v, std::size_t n) {
    append(buf, v, n * sizeof(int));
}

void put_reals(std::vector<unsigned char>& buf, const double* v, std::size_t n) {
    append(buf, v, n * sizeof(double));
}

void write_record(std::FILE* f, const std::string& name,
                  const std::vector<unsigned char>& payload) {
    // The length word is a signed 32-bit integer; the two length words must fit too.
    if (payload.size() > static_cast<std::size_t>(std::numeric_limits<std::int32_t>::max()) - 8)
        fail(name, "record of " + std::to_string(payload.size()) + " bytes is too long to write");
    const std::int32_t len = static_cast<std::int32_t>(payload.size());
    // Each write runs only if the one before it succeeded, so a single check covers the leading
    // length, the payload and the trailing length. An empty payload writes just the two length
    // words.
    bool ok = std::fwrite(&len, sizeof len, 1, f) == 1;
    if (ok && !payload.empty()) ok = std::fwrite(payload.data(), payload.size(), 1, f) == 1;
    if (ok) ok = std::fwrite(&len, sizeof len, 1, f) == 1;
    if (!ok) fail(name, "write error");
}

bool read_record(std::FILE* f, const std::string& name, const char* what,
                 std::vector<unsigned char>& payload) {
    std::int32_t len = 0;
    const std::size_t got = std::fread(&len, 1, sizeof len, f);
    // A read that yields no bytes at all is a clean end of file between records; a length word cut
    // short is damage.
    if (got == 0) return false;
    const std::string where = std::string(" in ") + what;
    if (got != sizeof len || len < 0) fail(name, "damaged record length" + where);
    payload.resize(static_cast<std::size_t>(len));
    if (len > 0 && std::fread(payload.data(), 1, payload.size(), f) != payload.size())
        fail(name, "file ends" + where);
    std::int32_t tail = 0;
    if (std::fread(&tail, 1, sizeof tail, f) != sizeof tail) fail(name, "file ends" + where);
    if (tail != len) fail(name, "damaged record length" + where);
    return true;
}

bool payload_holds(const std::vector<unsigned char>& payload, std::size_t bytes) {
    return payload.size() >= bytes;
}

// Reads sizeof(int) bytes starting at byte offset `at`; with 4-byte ints, the second int of a
// payload is at offset 4.
int get_int(const std::vector<unsigned char>& payload, std::size_t at) {
    int v = 0;
    std::memcpy(&v, payload.data() + at, sizeof v);
    return v;
}

void get_ints(const std::vector<unsigned char>& payload, std::size_t at, int* v, std::size_t n) {
    if (n > 0) std::memcpy(v, payload.data() + at, n * sizeof(int));
}

void get_reals(const std::vector<unsigned char>& payload, std::size_t at, double* v,
               std::size_t n) {
    if (n > 0) std::memcpy(v, payload.data() + at, n * sizeof(double));
}

} // namespace seep
