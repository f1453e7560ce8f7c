#pragma once
// The refusal of a key of a TOML file, the same in every reader of one:
// "FILE:LINE: KEY: what", the line and key left out when unknown; status 2.
#include "common/app/exit_status.hpp"
#include "common/app/failure.hpp"

#include <string>

namespace app {

[[noreturn]] inline void fail_at_key(const std::string& file, int line, const std::string& key,
                                     const std::string& what) {
    std::string message = file;
    if (line > 0) message.append(":").append(std::to_string(line));
    message.append(": ");
    if (!key.empty()) message.append(key).append(": ");
    message.append(what);
    throw Failure(kBadInput, message);
}

} // namespace app
