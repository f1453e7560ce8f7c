#pragma once
// The programs a study runs are found beside seepline_study itself (the
// folder of /proc/self/exe): the build folder, or the folder they were
// installed to together.
#include <string>

namespace study {

std::string own_program();                            // seepline_study's own full path
std::string sibling_program(const std::string& name); // throws when it is not there

} // namespace study
