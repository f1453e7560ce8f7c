#pragma once
// The wrapper around every program's main: runs the body and turns whatever
// escapes it into a message on standard error and an exit status, so that no
// failure ends in std::terminate or with status 0.
#include <functional>
#include <string_view>

namespace app {

// Runs `body` and returns its exit status. A rec::StopCode writes its code on
// standard output (as the dialogue always has) and exits with its status; any
// other failure writes "<program>: <message>" on standard error.
int program_main(std::string_view program, const std::function<int()>& body);

} // namespace app
