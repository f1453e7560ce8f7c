#pragma once
// Formatted records: every text line the three programs read or write goes
// through a layout (layout.hpp) and these functions.
//
// Writing: values are passed as a list of Value; the layout decides how each
// looks. Reading: the layout decides the type of each field; the result keeps,
// per value, where it came from so that a bad value can be reported with the
// file, line, columns and layout item.
#include "common/records/layout.hpp"

#include <cstdio>
#include <initializer_list>
#include <optional>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace rec {

// ---------------------------------------------------------------- values

enum class ValueKind { Int, Real, Real4, Text };

// One value handed to a write. Real4 is a value the caller rounds to single
// precision; free-form lines print it with single-precision digits.
struct Value {
    ValueKind kind;
    long long i = 0;
    double r = 0.0;
    std::string_view s;

    Value(int v) : kind(ValueKind::Int), i(v) {}
    Value(long v) : kind(ValueKind::Int), i(v) {}
    Value(long long v) : kind(ValueKind::Int), i(v) {}
    Value(double v) : kind(ValueKind::Real), r(v) {}
    Value(const char* v) : kind(ValueKind::Text), s(v) {}
    Value(std::string_view v) : kind(ValueKind::Text), s(v) {}
    Value(const std::string& v) : kind(ValueKind::Text), s(v) {}
};

// A single-precision value (the 8-byte value rounded to 4 bytes first).
inline Value real4(double v) {
    Value x(static_cast<double>(static_cast<float>(v)));
    x.kind = ValueKind::Real4;
    return x;
}

// ---------------------------------------------------------------- errors

// A bad input: the message names the file, line, columns, layout item and
// the text found. The programs print it and exit with status 2.
struct InputError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// STOP with a code: the code is written on the console and gives the exit
// status.
struct StopCode {
    int code;
};

// Every stop code ends a run that did not do its work, so the exit status is
// never 0: the code's low byte (what the system keeps of it), or 1 where that
// byte is 0 (the code 0 of a neighbour list overflow).
inline int exit_status(const StopCode& stop) {
    const int low = stop.code & 0xff;
    return low == 0 ? 1 : low;
}

// A plain STOP: nothing is written, exit status 0.
struct PlainStop {};

// ---------------------------------------------------------------- writing

// Appends the lines produced by `values` under `layout` to `out`; every
// line ends with '\n'.
void format(std::string& out, const Layout& layout, std::span<const Value> values);
std::string format(const Layout& layout, std::initializer_list<Value> values);

// Free-form (list-directed) line: one leading blank, texts as they are,
// numbers in a short decimal form with a blank between neighbouring numbers.
// Integers plain ("12", "-3"); reals in the fewest digits that read back to
// the same value (of the float for Real4), always showing a point or an
// exponent: "0.5", "12.0", "1.0E-05", "1.5E+20".
void format_free(std::string& out, std::span<const Value> values);
std::string format_free(std::initializer_list<Value> values);

// An output channel: a file, standard output, or a sink. A channel made with
// `unnamed` creates "fort.N" in the working directory on its first write.
struct OutChannel {
    int unit = 0;
    std::string name;
    std::FILE* f = nullptr;
    bool sink = false;
    bool lazy = false;
    bool owned = false;
    std::string buffer; // reused formatting buffer

    OutChannel() = default;
    OutChannel(const OutChannel&) = delete;
    OutChannel& operator=(const OutChannel&) = delete;
    OutChannel(OutChannel&& o) noexcept;
    OutChannel& operator=(OutChannel&& o) noexcept;
    ~OutChannel();
};

// Creates or truncates a text file (status "unknown").
OutChannel open_out(int unit, const std::string& name);
OutChannel console_out();         // standard output
OutChannel sink_out(int unit);    // discards everything
OutChannel unnamed_out(int unit); // "fort.<unit>" on first write

void write(OutChannel& ch, const Layout& layout, std::span<const Value> values);
void write(OutChannel& ch, const Layout& layout, std::initializer_list<Value> values);
void write_free(OutChannel& ch, std::initializer_list<Value> values);
void write_free(OutChannel& ch, std::span<const Value> values);
// Writes text already formatted (one or more whole lines ending in '\n').
void write_raw(OutChannel& ch, std::string_view lines);
void flush(OutChannel& ch);
// Flushes and closes the file now, so that a failed write is reported
// instead of being lost in the destructor. The channel becomes a sink.
void close(OutChannel& ch);

// ---------------------------------------------------------------- reading

// One value read, with where it came from.
struct Field {
    ValueKind kind = ValueKind::Int;
    long long i = 0;
    double r = 0.0;
    std::string s;
    long line = 0;    // 1-based line number in the file
    int first = 0;    // first column (1-based); 0 for free-form values
    int last = 0;     // last column
    std::string item; // layout item, such as "I5" or "F10.0"; "free" for free form
    std::string text; // the field's text as found
    int index = 0;    // 1-based position among the values of its read
};

struct Fields {
    std::vector<Field> v;
    std::size_t size() const { return v.size(); }
    int i(std::size_t k) const { return static_cast<int>(v.at(k).i); }
    long long l(std::size_t k) const { return v.at(k).i; }
    double r(std::size_t k) const { return v.at(k).r; }
    const std::string& s(std::size_t k) const { return v.at(k).s; }
    const Field& operator[](std::size_t k) const { return v.at(k); }
};

// A text file read line by line.
struct InFile {
    std::string name; // as shown in messages
    std::FILE* f = nullptr;
    bool owned = false;
    long line_no = 0; // number of lines consumed so far
    std::string line; // the last line consumed

    InFile() = default;
    InFile(const InFile&) = delete;
    InFile& operator=(const InFile&) = delete;
    InFile(InFile&& o) noexcept;
    InFile& operator=(InFile&& o) noexcept;
    ~InFile();
};

// Opens an existing file; throws InputError "<name>: file not found" otherwise.
InFile open_in(const std::string& name);
InFile console_in(); // standard input, named "console input" in messages

// Reads `count` values with `layout`, starting on a new line and going on to
// further lines when values remain. count = 0 reads one pass of the layout.
// End of file throws InputError.
Fields read(InFile& in, const Layout& layout, std::size_t count = 0);
// The same, returning nothing at end of file (the end-of-file branch).
std::optional<Fields> read_or_eof(InFile& in, const Layout& layout, std::size_t count = 0);

// Free-form read of values whose kinds are given as letters: 'I' integer,
// 'R' real, 'A' text; values may run over several lines and the rest of the
// last line is dropped. Empty lines are passed over.
Fields read_free(InFile& in, std::string_view kinds);
std::optional<Fields> read_free_or_eof(InFile& in, std::string_view kinds);

// Reads one whole line as it stands (no layout); nothing at end of file.
std::optional<std::string> read_line(InFile& in);

// Rejects a value that was read: "<file> line L, columns a-b (I5): <why>".
[[noreturn]] void reject(const InFile& in, const Field& field, std::string_view why);
// Rejects the last line read: "<file> line L: <why>".
[[noreturn]] void reject(const InFile& in, std::string_view why);

// File names are held in 20 characters without trailing blanks.
std::string file_name(std::string_view text);

} // namespace rec
