#pragma once
// The words of the command line's --picard and --threads choices.
#include <optional>
#include <string>

namespace seep {

// Past passes the accelerated iteration combines when none is named.
inline constexpr int kDefaultAndersonDepth = 3;

// "plain" -> 0; "anderson" -> kDefaultAndersonDepth; "anderson:N" -> N for
// 1 <= N <= kMaxPicardDepth; anything else -> nothing.
std::optional<int> parse_picard(const std::string& word);

// A thread count: digits only, 1 to 1024.
std::optional<int> parse_threads(const std::string& word);

} // namespace seep
