#pragma once
// A member's status file, DIR/members/NNNN/status.toml. It is written once,
// when the member has ended (well or not), by renaming a complete file into
// place: a member is finished exactly when the file is there.
#include <string>

namespace study {

struct MemberStatus {
    bool finished = false;
    int status = 0;       // the solver's exit status; 128 + signal for a crash or a time limit
    double seconds = 0.0; // wall time of the member
    std::string message;  // the last line of its error output, or why it was stopped
    std::string damage;   // why a status file that is there does not count ("" when it does)
};

std::string status_path(const std::string& member_dir);
// A status file counts only when it is whole: `state = "finished"`, a whole
// number `status` from 0 to 255, finite `seconds` of at least 0 and a text
// `message`. Anything less is not finished, and `damage` says what is wrong.
MemberStatus read_status(const std::string& member_dir);
void write_status(const std::string& member_dir, const MemberStatus& s);

// The last line that is not blank of a text file ("" when none).
std::string last_line(const std::string& path);

} // namespace study
