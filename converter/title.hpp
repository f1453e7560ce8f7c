#pragma once
// The title is kept and written as 80 characters (twenty groups of four).
#include <string>
#include <string_view>

namespace conv {

// The title cut or blank-padded to exactly 80 characters.
std::string title80(std::string_view title);

} // namespace conv
