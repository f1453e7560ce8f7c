/*
 * Builds CLI11 validators whose checks return "" to accept a value and a message to refuse it.
 */
#include "study/option_checks.hpp"

#include <charconv>
#include <string>

namespace study {

CLI::Validator whole_number(long long least, long long most) {
    const std::string range = std::to_string(least) + " to " + std::to_string(most);
    // The range text serves both as the bound in the message and as the validator's description.
    return CLI::Validator(
        [least, most, range](std::string& text) -> std::string {
            long long v = 0;
            const char* end = text.data() + text.size();
            const auto r = std::from_chars(text.data(), end, v);
            // from_chars must consume the whole text, so "12x", " 12" and out-of-range numbers are
            // refused.
            if (r.ec == std::errc() && r.ptr == end && v >= least && v <= most) return "";
            return "'" + text + "' is not a whole number from " + range;
        },
        range);
}

CLI::Validator not_empty(const char* what) {
    const std::string need = what;
    return CLI::Validator(
        [need](std::string& text) -> std::string {
            return text.empty() ? "the value is empty: give " + need : "";
        },
        "");
}

} // namespace study
