/*
 * Turns the --picard and --threads words into whole numbers within their ranges. Anything
 * malformed or out of range gives an empty optional.
 */
#include "solver/control/picard_choice.hpp"

#include "solver/input/controls.hpp"

#include <cctype>

namespace seep {
namespace {

// A whole number written in digits only, within lo..hi.
std::optional<int> whole(const std::string& s, int lo, int hi) {
    // Allowing at most six digits keeps n at or below 999999, so the int cannot overflow. Leading
    // zeros pass, so "007" gives 7.
    if (s.empty() || s.size() > 6) return std::nullopt;
    int n = 0;
    for (char ch : s) {
        if (!std::isdigit(static_cast<unsigned char>(ch))) return std::nullopt;
        n = 10 * n + (ch - '0');
    }
    if (n < lo || n > hi) return std::nullopt;
    return n;
}

} // namespace

std::optional<int> parse_picard(const std::string& word) {
    if (word == "plain") return 0;
    if (word == "anderson") return kDefaultAndersonDepth;
    const std::string head = "anderson:";
    // rfind at position 0 tests for the prefix. "anderson:" alone leaves an empty tail and yields
    // nothing.
    if (word.rfind(head, 0) != 0) return std::nullopt;
    return whole(word.substr(head.size()), 1, kMaxPicardDepth);
}

std::optional<int> parse_threads(const std::string& word) {
    return whole(word, 1, 1024);
}

} // namespace seep
