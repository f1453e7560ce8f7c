// Throughput of the layout writer against a bare snprintf loop, in values
// per second. One million values per iteration, lines of one value each as
// the listings write them; the text goes to a reused buffer.
#include "common/records/records.hpp"

#include <benchmark/benchmark.h>
#include <cstdio>
#include <vector>

namespace {

// One million values per iteration; rate() multiplies the iteration count by this to get values
// per second.
constexpr int kValues = 1000000;

// Even indices are positive and odd ones negative, and the magnitude grows by about 1.0000371 per
// step plus 0.0137, so the formatted exponents cover a wide range over the million values.
std::vector<double> reals() {
    std::vector<double> v(kValues);
    double x = 0.000123456789;
    for (int i = 0; i < kValues; ++i) {
        v[static_cast<std::size_t>(i)] = (i % 2 ? -x : x);
        x = x * 1.0000371 + 0.0137;
    }
    return v;
}

void rate(benchmark::State& state) {
    // kIsRate divides this total by the elapsed time, giving values per second.
    state.counters["values/s"] = benchmark::Counter(
        static_cast<double>(state.iterations()) * kValues, benchmark::Counter::kIsRate);
}

void BM_layout_1PE13_5(benchmark::State& state) {
    // Static, so the layout is parsed once, before the timed loop.
    static const rec::Layout kLine = rec::parse_layout("1P E13.5");
    const std::vector<double> v = reals();
    std::string out;
    for (auto _ : state) {
        out.clear();
        for (const double x : v) {
            const rec::Value val(x);
            // A span of one value writes one line per value, as the listings do.
            rec::format(out, kLine, std::span<const rec::Value>(&val, 1));
            if (out.size() > (1 << 16)) out.clear(); // like a channel handing on its buffer
        }
        // Keeps the formatted text observable, so the formatting loop is not optimized away.
        benchmark::DoNotOptimize(out.data());
    }
    rate(state);
}

void BM_layout_I10(benchmark::State& state) {
    static const rec::Layout kLine = rec::parse_layout("I10");
    std::string out;
    for (auto _ : state) {
        out.clear();
        for (int i = 0; i < kValues; ++i) {
            // Values run from -500000 to 36499963, so both signs are formatted and all fit in ten
            // columns.
            const rec::Value val(i * 37 - 500000);
            rec::format(out, kLine, std::span<const rec::Value>(&val, 1));
            if (out.size() > (1 << 16)) out.clear();
        }
        benchmark::DoNotOptimize(out.data());
    }
    rate(state);
}

void BM_channel_1PE13_5_many_per_line(benchmark::State& state) {
    // Six values per line, with one write call per iteration for all million values.
    static const rec::Layout kLine = rec::parse_layout("1P 6E13.5");
    const std::vector<double> d = reals();
    std::vector<rec::Value> v(d.begin(), d.end());
    // Writing to /dev/null leaves the cost of formatting and the channel, not of storage.
    rec::OutChannel ch = rec::open_out(0, "/dev/null");
    for (auto _ : state) rec::write(ch, kLine, v);
    rate(state);
}

void BM_snprintf_13_5E(benchmark::State& state) {
    const std::vector<double> v = reals();
    std::string out;
    for (auto _ : state) {
        out.clear();
        char buf[32];
        for (const double x : v) {
            // snprintf returns the length without the terminator, and the 13-column field plus
            // newline fits in 32 bytes.
            const int n = std::snprintf(buf, sizeof buf, "%13.5E\n", x);
            out.append(buf, static_cast<std::size_t>(n));
            if (out.size() > (1 << 16)) out.clear();
        }
        benchmark::DoNotOptimize(out.data());
    }
    rate(state);
}

} // namespace

BENCHMARK(BM_layout_1PE13_5)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_layout_I10)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_channel_1PE13_5_many_per_line)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_snprintf_13_5E)->Unit(benchmark::kMillisecond);
