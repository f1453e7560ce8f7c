#pragma once
// Parsing a program's command line with CLI11, the same way in every program:
// --help and --version answer and end the job; anything else that is wrong
// is one usage error (exit status 2) saying what, and a mistyped option is
// named as such even when a required argument is missing too. An empty
// value ("--dir ''") is a usage error, never taken as the option not given.
#include <CLI/CLI.hpp>

#include <string>

namespace app {

// Throws Failure(kBadInput, "<what>; run with --help for more").
[[noreturn]] void usage_error(const std::string& what);

// Parses argv into `cli`'s options. Returns false when --help or --version
// was answered (printed on standard output): the program has nothing more
// to do.
bool parse_arguments(CLI::App& cli, int argc, const char* const* argv);

} // namespace app
