#include "converter/step_index.hpp"

#include "common/records/records.hpp"
#include "common/results/byte_order.hpp"

#include <cstdio>
#include <memory>

namespace conv {

namespace {

struct RecordKind {
    const char* tag;
    const char* what;
    long long bytes_per_item; // the record holds exactly this times `count` bytes
};

constexpr RecordKind kS1{"S1", "step number and time", 12};
constexpr RecordKind kS2{"S2", "nodal values", 20};
constexpr RecordKind kS3{"S3", "element velocities", 16};

struct Scan {
    const results::Reader& r;
    std::FILE* f;
    int step = 0; // triples begun so far, 1-based in messages

    // Worded like the results reader, so a damaged file reads the same
    // whichever pass finds it.
    [[noreturn]] void fail(const RecordKind& k, const std::string& why) const {
        throw rec::InputError(r.name + ": " + why + " record " + k.tag + " (" + k.what +
                              ") of step " + std::to_string(step));
    }

    int length(const RecordKind& k) {
        unsigned char b[4];
        if (std::fread(b, 1, 4, f) != 4) fail(k, "file ends inside");
        return results::bytes::load_i32(b);
    }

    // Checks one record's frame; keeps up to `keep` payload bytes in `head`.
    void record(const RecordKind& k, long long count, unsigned char* head, int keep) {
        const int len = length(k);
        if (len < 0) fail(k, "the invalid length " + std::to_string(len) + " in");
        if (len != k.bytes_per_item * count)
            fail(k, "a length of " + std::to_string(len) + " bytes instead of " +
                        std::to_string(k.bytes_per_item * count) + " (the header's count of " +
                        std::to_string(count) + ") in");
        if (keep > 0 && std::fread(head, 1, keep, f) != static_cast<std::size_t>(keep))
            fail(k, "file ends inside");
        if (std::fseek(f, len - keep, SEEK_CUR) != 0) fail(k, "cannot read");
        if (length(k) != len) fail(k, "the closing length differs from the opening one in");
    }
};

long long file_size(std::FILE* f) {
    std::fseek(f, 0, SEEK_END);
    return std::ftell(f);
}

} // namespace

std::vector<StepEntry> index_steps(const results::Reader& r) {
    std::unique_ptr<std::FILE, int (*)(std::FILE*)> f(std::fopen(r.name.c_str(), "rb"),
                                                      &std::fclose);
    if (!f) throw rec::InputError(r.name + ": file not found");
    const long long size = file_size(f.get());
    Scan scan{r, f.get()};
    std::vector<StepEntry> steps;
    std::fseek(f.get(), r.offset, SEEK_SET);
    // fseek may move past the end without complaint, so the end is found by
    // position and a skipped record is checked against the size as well.
    for (long long at = r.offset; at < size; at = std::ftell(f.get())) {
        ++scan.step;
        unsigned char head[12];
        scan.record(kS1, 1, head, 12);
        steps.push_back({results::bytes::load_i32(head), results::bytes::load_f64(head + 4)});
        scan.record(kS2, r.NUMNP, nullptr, 0);
        scan.record(kS3, r.NUMEL, nullptr, 0);
        if (std::ftell(f.get()) > size) scan.fail(kS3, "file ends inside");
    }
    return steps;
}

} // namespace conv
