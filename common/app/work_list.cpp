#include "common/app/work_list.hpp"

#include "common/records/records.hpp"

namespace app {
namespace {

// Indexed by the position of the name: 0-2 for the scratch files, 3 for the results file.
const char* const kWhat[4] = {"first scratch file", "second scratch file", "third scratch file",
                              "results file"};

std::string read_listed_name(rec::InFile& in, int index) {
    const auto line = rec::read_line(in);
    if (!line)
        rec::reject(in, std::string("the list ends before line ") + std::to_string(index + 1) +
                            ", which names the " + kWhat[index]);
    std::string name = trim_name(*line);
    if (name.empty()) rec::reject(in, std::string("the name of the ") + kWhat[index] + " is blank");
    return name;
}

} // namespace

std::string trim_name(std::string_view text) {
    const auto first = text.find_first_not_of(" \t\r\n");
    if (first == std::string_view::npos) return {};
    const auto last = text.find_last_not_of(" \t\r\n");
    // last - first + 1 is the kept length: for "  ab " first is 2, last is 3, giving "ab".
    return std::string(text.substr(first, last - first + 1));
}

WorkList read_work_list(const std::string& path) {
    WorkList list;
    list.path = path;
    rec::InFile in = rec::open_in(path);
    for (int k = 0; k < 3; ++k) list.scratch[k] = read_listed_name(in, k);
    list.results = read_listed_name(in, 3);
    for (int line = 5; line <= 11; ++line)
        if (!rec::read_line(in)) return list;
    for (std::size_t k = 0; k < list.pool.size(); ++k) {
        auto v = rec::read_free_or_eof(in, "I");
        if (!v) return list;
        list.pool[k] = v->l(0);
        // The line number after the read is kept so a later check can point at the value.
        list.pool_line[k] = in.line_no;
    }
    return list;
}

} // namespace app
