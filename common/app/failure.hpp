#pragma once
// One exception type for every failure that ends a program: it carries the
// exit status and a message in plain English. Thrown anywhere, caught once by
// program_main.
#include "common/app/exit_status.hpp"

#include <stdexcept>
#include <string>

namespace app {

struct Failure : std::runtime_error {
    int status;
    Failure(int exit_status, const std::string& message)
        : std::runtime_error(message), status(exit_status) {}
};

} // namespace app
