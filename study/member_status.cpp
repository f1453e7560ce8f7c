/*
 * Reads and writes a member's status.toml. write_status turns the four fields of a MemberStatus
 * into a TOML table and hands the text to write_whole_file. read_status treats a missing file as a
 * member not yet run. A file that is there counts as finished only when damage_of finds every
 * field whole. last_line picks the final non-blank line of a text file.
 */
#include "study/member_status.hpp"

#include "study/csv.hpp"

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <sstream>
#include <toml++/toml.h>

namespace study {

std::string status_path(const std::string& member_dir) {
    return member_dir + "/status.toml";
}

namespace {

// What is wrong with a status file's table ("" when it is whole).
std::string damage_of(const toml::table& t, MemberStatus& s) {
    // Fields are copied into `s` one by one as each check passes, so a damaged file can leave `s`
    // partly filled; read_status discards them.
    if (t["state"].value_or(std::string()) != "finished") return "its state is not \"finished\"";
    const toml::node* status = t.get("status");
    // Only an integer node passes, so `status = 1.0` is refused as not a whole number.
    if (!status || !status->is_integer()) return "its status is not a whole number";
    const long long code = *status->value<long long>();
    // The range is that of a process exit status, so 300 gives "its status 300 is not 0 to 255".
    if (code < 0 || code > 255) return "its status " + std::to_string(code) + " is not 0 to 255";
    s.status = static_cast<int>(code);
    const toml::node* seconds = t.get("seconds");
    // is_number accepts an integer as well as a float, so `seconds = 3` is taken as 3.0.
    if (!seconds || !seconds->is_number()) return "its seconds are not a number";
    s.seconds = *seconds->value<double>();
    // TOML allows nan and inf floats, so they, and negative times, are refused here.
    if (!std::isfinite(s.seconds) || s.seconds < 0.0)
        return "its seconds are not a time (" + csv_number(s.seconds) + ")";
    const toml::node* message = t.get("message");
    if (!message || !message->is_string()) return "its message is not a text";
    s.message = *message->value<std::string>();
    return "";
}

} // namespace

MemberStatus read_status(const std::string& member_dir) {
    MemberStatus s;
    const std::string path = status_path(member_dir);
    std::error_code ec;
    // Using the error_code overload means a path that cannot be examined also counts as not yet
    // run, instead of throwing.
    if (!std::filesystem::exists(path, ec)) return s; // not finished: not yet run
    try {
        s.damage = damage_of(toml::parse_file(path), s);
    } catch (const std::exception&) {
        s.damage = "it cannot be read as TOML";
    }
    // A fresh MemberStatus is returned so that values damage_of copied before it failed do not
    // leak out; the damage is prefixed with the file's name.
    if (!s.damage.empty()) return MemberStatus{false, 0, 0.0, "", "status.toml: " + s.damage};
    s.finished = true;
    return s;
}

void write_status(const std::string& member_dir, const MemberStatus& s) {
    toml::table t;
    t.insert("state", "finished");
    t.insert("status", static_cast<long long>(s.status));
    t.insert("seconds", s.seconds);
    t.insert("message", s.message);
    std::ostringstream out;
    out << t << "\n";
    write_whole_file(status_path(member_dir), out.str());
}

std::string last_line(const std::string& path) {
    std::vector<std::string> lines;
    if (!read_lines(path, lines)) return "";
    for (auto it = lines.rbegin(); it != lines.rend(); ++it)
        if (it->find_first_not_of(" \t") != std::string::npos) return *it;
    return "";
}

} // namespace study
