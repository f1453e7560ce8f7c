#pragma once
// Checks of seepline_study's option values, with messages that say the bound
// in plain numbers and refuse an empty value instead of taking it as "not
// given".
#include <CLI/CLI.hpp>

namespace study {

// A whole number from `least` to `most`.
CLI::Validator whole_number(long long least, long long most);

// Any text but an empty one (`--dir ''`).
CLI::Validator not_empty(const char* what);

} // namespace study
