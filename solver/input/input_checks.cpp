#include "solver/input/input_checks.hpp"

namespace seep {

std::string shown(const rec::Field& f) {
    std::size_t a = f.text.find_first_not_of(' ');
    if (a == std::string::npos) return "blank";
    std::size_t b = f.text.find_last_not_of(' ');
    return f.text.substr(a, b - a + 1);
}

void require_in_range(const rec::InFile& in, const rec::Field& f, long long lo, long long hi,
                      std::string_view what, std::string_view limit) {
    if (f.i >= lo && f.i <= hi) return;
    std::string why = std::string(what) + " " + shown(f) + " is outside " + std::to_string(lo) +
                      ".." + std::to_string(hi);
    if (!limit.empty()) why += " (" + std::string(limit) + ")";
    rec::reject(in, f, why);
}

void require_node(const rec::InFile& in, const rec::Field& f, int numnp, std::string_view what) {
    require_in_range(in, f, 1, numnp, what, "NUMNP");
}

void require_count(const rec::InFile& in, const rec::Field& f, std::string_view what) {
    if (f.i >= 0) return;
    rec::reject(in, f, std::string(what) + " " + shown(f) + " is negative");
}

void require_switch(const rec::InFile& in, const rec::Field& f, std::string_view what) {
    if (f.i == 0 || f.i == 1) return;
    rec::reject(in, f, std::string(what) + " " + shown(f) + " must be 0 or 1");
}

} // namespace seep
