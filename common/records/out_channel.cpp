/*
 * Output channels pair a unit number with a file, the console, a sink that discards everything, or
 * a file created on demand and named after the unit. Records are formatted into the channel's
 * reused buffer and handed to emit. emit creates a lazy file on the first write, writes nothing
 * for a sink or closed channel, and throws InputError when a write fails. After close, a channel
 * behaves as a sink.
 */
#include "common/records/records.hpp"

#include <utility>

namespace rec {
namespace {

// Files are written in large blocks; the console is flushed after every
// write so that a prompt shows before the answer is read.
constexpr std::size_t kFileBuffer = 1 << 16;

std::FILE* create_file(const std::string& name) {
    std::FILE* f = std::fopen(name.c_str(), "w");
    if (f == nullptr) throw InputError(name + ": cannot be created");
    std::setvbuf(f, nullptr, _IOFBF, kFileBuffer);
    return f;
}

void check_written(const OutChannel& ch) {
    if (std::ferror(ch.f)) throw InputError(ch.name + ": cannot be written");
}

// The console is flushed after each write. A channel with no stream that is not lazy has been
// closed, and its output is dropped.
void emit(OutChannel& ch, std::string_view text) {
    if (ch.sink) return;
    if (ch.f == nullptr) {
        if (!ch.lazy) return; // closed
        ch.f = create_file(ch.name);
        ch.owned = true;
        ch.lazy = false;
    }
    if (std::fwrite(text.data(), 1, text.size(), ch.f) != text.size())
        throw InputError(ch.name + ": cannot be written");
    if (ch.f == stdout) std::fflush(stdout);
}

// Only owned streams are closed; stdout is left open, but the channel forgets it either way.
void release(OutChannel& ch) {
    if (ch.owned && ch.f != nullptr) std::fclose(ch.f);
    ch.f = nullptr;
    ch.owned = false;
}

} // namespace

OutChannel::OutChannel(OutChannel&& o) noexcept
    : unit(o.unit), name(std::move(o.name)), f(std::exchange(o.f, nullptr)), sink(o.sink),
      lazy(o.lazy), owned(std::exchange(o.owned, false)), buffer(std::move(o.buffer)) {}

OutChannel& OutChannel::operator=(OutChannel&& o) noexcept {
    if (this != &o) {
        release(*this);
        unit = o.unit;
        name = std::move(o.name);
        f = std::exchange(o.f, nullptr);
        sink = o.sink;
        lazy = o.lazy;
        owned = std::exchange(o.owned, false);
        buffer = std::move(o.buffer);
    }
    return *this;
}

OutChannel::~OutChannel() {
    release(*this);
}

OutChannel open_out(int unit, const std::string& name) {
    OutChannel ch;
    ch.unit = unit;
    ch.name = name;
    ch.f = create_file(name);
    ch.owned = true;
    return ch;
}

OutChannel console_out() {
    OutChannel ch;
    ch.unit = 6;
    ch.name = "console";
    ch.f = stdout;
    return ch;
}

OutChannel sink_out(int unit) {
    OutChannel ch;
    ch.unit = unit;
    ch.name = "sink";
    ch.sink = true;
    return ch;
}

// Unit 7 gives the name "fort.7". No file exists until the first write reaches emit.
OutChannel unnamed_out(int unit) {
    OutChannel ch;
    ch.unit = unit;
    ch.name = "fort." + std::to_string(unit);
    ch.lazy = true;
    return ch;
}

// A sink returns before formatting, so no formatting work is done for output that would be
// dropped.
void write(OutChannel& ch, const Layout& layout, std::span<const Value> values) {
    if (ch.sink) return;
    ch.buffer.clear();
    format(ch.buffer, layout, values);
    emit(ch, ch.buffer);
}

void write(OutChannel& ch, const Layout& layout, std::initializer_list<Value> values) {
    write(ch, layout, std::span<const Value>(values.begin(), values.size()));
}

void write_free(OutChannel& ch, std::span<const Value> values) {
    if (ch.sink) return;
    ch.buffer.clear();
    format_free(ch.buffer, values);
    emit(ch, ch.buffer);
}

void write_free(OutChannel& ch, std::initializer_list<Value> values) {
    write_free(ch, std::span<const Value>(values.begin(), values.size()));
}

// Raw text is passed to emit unchanged; the caller supplies its own newlines.
void write_raw(OutChannel& ch, std::string_view lines) {
    emit(ch, lines);
}

// A failed fflush is reported through ferror, and stream errors left by earlier buffered writes
// also surface here.
void flush(OutChannel& ch) {
    if (ch.f == nullptr) return;
    if (std::fflush(ch.f) != 0) check_written(ch);
    check_written(ch);
}

// An owned file is reset before any earlier stream error or a failed fclose is thrown, so the
// channel ends closed even when this throws. A borrowed stream is only flushed. A lazy channel
// that was never written creates no file.
void close(OutChannel& ch) {
    if (ch.f != nullptr && ch.owned) {
        const bool failed = std::ferror(ch.f) != 0;
        const bool close_failed = std::fclose(ch.f) != 0;
        ch.f = nullptr;
        ch.owned = false;
        ch.sink = true;
        if (failed || close_failed) throw InputError(ch.name + ": cannot be written");
        return;
    }
    if (ch.f != nullptr) std::fflush(ch.f);
    ch.f = nullptr;
    ch.lazy = false;
    ch.sink = true;
}

} // namespace rec
