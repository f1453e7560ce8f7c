#include "history/selection.hpp"

#include <string>

namespace history {

namespace {

// What a list holds, for its messages.
struct ListKind {
    const char* items;    // "total-head nodes"
    const char* item;     // "node"
    const char* list;     // "total-head list"
    const char* capacity; // "NHMAX"
    const char* limit;    // "NUMNP"
};

constexpr ListKind kHeads{"total-head nodes", "node", "total-head list", "NHMAX", "NUMNP"};
constexpr ListKind kPressures{"pressure-head nodes", "node", "pressure-head list", "NPMAX",
                              "NUMNP"};
constexpr ListKind kDischarges{"discharge nodes", "node", "discharge list", "NQMAX", "NUMNP"};
constexpr ListKind kVelocities{"velocity elements", "element", "velocity list", "NVMAX", "NUMEL"};

// A blank or zero capacity means "use the usual size"; a negative one can
// only be a slip, which would keep no step or refuse every list.
int capacity(const rec::InFile& in, const rec::Field& f, const char* name, int usual) {
    if (f.i < 0)
        rec::reject(in, f,
                    std::string(name) + " = " + std::to_string(f.i) +
                        " is negative; blank or 0 takes the default " + std::to_string(usual));
    return f.i == 0 ? usual : static_cast<int>(f.i);
}

bool blank(const rec::Field& f) {
    return f.text.find_first_not_of(' ') == std::string::npos;
}

// A count larger than the numbers given leaves blank fields, read as 0: the
// files keep their layout (a column that stays 0), and the user is told.
void warn_of_blanks(const rec::InFile& in, const rec::Field& count, const ListKind& kind,
                    const rec::Fields& numbers, std::vector<std::string>& warnings) {
    std::size_t given = 0;
    for (const rec::Field& f : numbers.v) given += blank(f) ? 0 : 1;
    if (given == numbers.size()) return;
    const std::size_t missing = numbers.size() - given;
    warnings.push_back(
        in.name + " line " + std::to_string(count.line) + ": the " + kind.list + " announces " +
        std::to_string(numbers.size()) + " " + kind.items + " but gives " + std::to_string(given) +
        (given == 1 ? " number; the " : " numbers; the ") + std::to_string(missing) + " blank " +
        (missing == 1 ? "entry is" : "entries are") + " taken as 0 and their columns stay 0");
}

std::vector<int> read_list(rec::InFile& in, const ListKind& kind, int capacity, int limit,
                           std::vector<std::string>& warnings) {
    static const rec::Layout kCount = rec::parse_layout("I5");
    static const rec::Layout kNumbers = rec::parse_layout("10I7");
    const rec::Fields count = rec::read(in, kCount);
    const int n = count.i(0);
    if (n < 0)
        rec::reject(in, count[0],
                    "the number of " + std::string(kind.items) + " is " + std::to_string(n) +
                        "; a count is 0 or more");
    if (n == 0) return {};
    if (n > capacity)
        rec::reject(in, count[0],
                    std::to_string(n) + " " + kind.items + " are more than " + kind.capacity +
                        " = " + std::to_string(capacity));
    const rec::Fields numbers = rec::read(in, kNumbers, static_cast<std::size_t>(n));
    std::vector<int> list(static_cast<std::size_t>(n));
    for (std::size_t j = 0; j < list.size(); ++j) {
        const long long v = numbers.l(j);
        if (v > limit)
            rec::reject(in, numbers[j],
                        std::string(kind.item) + " " + std::to_string(v) + " in the " + kind.list +
                            " is above " + kind.limit + " = " + std::to_string(limit));
        // Numbers start at 1; a typed 0 or negative number can only be a
        // slip. A blank entry (read as 0) keeps the file's old layout: its
        // column stays 0, and warn_of_blanks says so.
        if (v < 1 && !blank(numbers[j]))
            rec::reject(in, numbers[j],
                        std::string(kind.item) + " " + std::to_string(v) + " in the " + kind.list +
                            " is below 1; " + kind.item + " numbers run from 1 to " + kind.limit +
                            " = " + std::to_string(limit));
        list[j] = static_cast<int>(v);
    }
    warn_of_blanks(in, count[0], kind, numbers, warnings);
    return list;
}

} // namespace

Selection read_selection(rec::InFile& in, int NUMNP, int NUMEL) {
    // The sixth field of the first record is not part of the selection.
    static const rec::Layout kSizes = rec::parse_layout("6I5");
    const rec::Fields sizes = rec::read(in, kSizes, 5);
    Selection s;
    s.NSMAX = capacity(in, sizes[0], "NSMAX", s.NSMAX);
    s.NHMAX = capacity(in, sizes[1], "NHMAX", s.NHMAX);
    s.NPMAX = capacity(in, sizes[2], "NPMAX", s.NPMAX);
    s.NQMAX = capacity(in, sizes[3], "NQMAX", s.NQMAX);
    s.NVMAX = capacity(in, sizes[4], "NVMAX", s.NVMAX);
    s.IH = read_list(in, kHeads, s.NHMAX, NUMNP, s.warnings);
    s.IP = read_list(in, kPressures, s.NPMAX, NUMNP, s.warnings);
    s.IQ = read_list(in, kDischarges, s.NQMAX, NUMNP, s.warnings);
    s.IV = read_list(in, kVelocities, s.NVMAX, NUMEL, s.warnings);
    return s;
}

} // namespace history
