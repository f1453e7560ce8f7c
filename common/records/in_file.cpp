/*
 * Wraps a C stream as an input file that carries its name, the current line and a count of lines
 * read. Lines are taken with next_line. Only files opened by name are owned and closed; console
 * input wraps stdin without owning it. The reject functions turn a bad field or line into an
 * InputError that names the file, the line and, for layout fields, the columns.
 */
#include "common/records/in_file.hpp"
#include "common/records/records.hpp"

#include <cstring>
#include <utility>

namespace rec {

// The moved-from object gives up its stream and ownership, so its destructor closes nothing.
InFile::InFile(InFile&& o) noexcept
    : name(std::move(o.name)), f(std::exchange(o.f, nullptr)), owned(std::exchange(o.owned, false)),
      line_no(o.line_no), line(std::move(o.line)) {}

InFile& InFile::operator=(InFile&& o) noexcept {
    if (this != &o) {
        // The stream held before the move is closed first, so taking another file's stream leaks
        // no handle.
        if (owned && f != nullptr) std::fclose(f);
        name = std::move(o.name);
        f = std::exchange(o.f, nullptr);
        owned = std::exchange(o.owned, false);
        line_no = o.line_no;
        line = std::move(o.line);
    }
    return *this;
}

InFile::~InFile() {
    if (owned && f != nullptr) std::fclose(f);
}

InFile open_in(const std::string& name) {
    InFile in;
    in.name = name;
    in.f = std::fopen(name.c_str(), "r");
    if (in.f == nullptr) throw InputError(name + ": file not found");
    std::setvbuf(in.f, nullptr, _IOFBF, 1 << 16);
    in.owned = true;
    return in;
}

InFile console_in() {
    InFile in;
    in.name = "console input";
    in.f = stdin;
    return in;
}

// Long lines are gathered in 4096-byte chunks until one ends in a newline. A last line without a
// newline still counts, and line_no counts only the lines returned.
bool next_line(InFile& in) {
    if (in.f == nullptr) return false;
    // a prompt written to the console must show before the answer is read
    if (in.f == stdin) std::fflush(stdout);
    in.line.clear();
    char chunk[4096];
    bool got = false;
    while (std::fgets(chunk, sizeof chunk, in.f) != nullptr) {
        got = true;
        const std::size_t n = std::strlen(chunk);
        if (n > 0 && chunk[n - 1] == '\n') {
            in.line.append(chunk, n - 1);
            break;
        }
        in.line.append(chunk, n);
    }
    if (!got) return false;
    if (!in.line.empty() && in.line.back() == '\r') in.line.pop_back();
    ++in.line_no;
    return true;
}

std::optional<std::string> read_line(InFile& in) {
    if (!next_line(in)) return std::nullopt;
    return in.line;
}

// field.first is 0 only for free-form fields, which have no columns; those name their position in
// the list instead.
void reject(const InFile& in, const Field& field, std::string_view why) {
    std::string m = in.name + " line " + std::to_string(field.line);
    if (field.first > 0) {
        m += ", columns " + std::to_string(field.first) + "-" + std::to_string(field.last) + " (" +
             field.item + "): ";
        m += why;
    } else {
        m += ": ";
        m += why;
        if (field.index > 0) m += " (free-form value " + std::to_string(field.index) + ")";
    }
    throw InputError(m);
}

void reject(const InFile& in, std::string_view why) {
    throw InputError(in.name + " line " + std::to_string(in.line_no) + ": " + std::string(why));
}

// Keeps at most the first 20 characters and drops trailing blanks, so a name padded with blanks to
// 20 columns comes back bare.
std::string file_name(std::string_view text) {
    std::string_view t = text.substr(0, 20);
    while (!t.empty() && t.back() == ' ') t.remove_suffix(1);
    return std::string(t);
}

} // namespace rec
