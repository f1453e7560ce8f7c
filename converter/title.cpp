/*
 * Cuts a title at 80 characters; a 5-character title gains 75 blanks.
 */
#include "converter/title.hpp"

namespace conv {

std::string title80(std::string_view title) {
    std::string t(title.substr(0, 80));
    t.resize(80, ' ');
    return t;
}

} // namespace conv
