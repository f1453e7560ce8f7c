#include "study/member_status.hpp"

#include "study/csv.hpp"

#include <cstdio>
#include <sstream>
#include <toml++/toml.h>

namespace study {

std::string status_path(const std::string& member_dir) {
    return member_dir + "/status.toml";
}

MemberStatus read_status(const std::string& member_dir) {
    MemberStatus s;
    try {
        const toml::table t = toml::parse_file(status_path(member_dir));
        s.finished = t["state"].value_or(std::string()) == "finished";
        s.status = static_cast<int>(t["status"].value_or(0LL));
        s.seconds = t["seconds"].value_or(0.0);
        s.message = t["message"].value_or(std::string());
    } catch (const std::exception&) {
        s = MemberStatus{}; // missing or unreadable: not finished
    }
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
