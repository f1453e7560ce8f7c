#pragma once
// Planning: the value of every parameter for every member. Draws come from
// std::mt19937_64 (its output is fixed by the C++ standard), turned into
// numbers here, so the same seed gives the same members.csv on every machine.
#include "study/study.hpp"

#include <string>
#include <vector>

namespace study {

struct MemberTable {
    std::vector<std::string> names;        // the parameters, in order
    std::vector<std::vector<double>> rows; // rows[member - 1][parameter]
};

// Plans the members of `s`; a parameter that the method cannot sample is an
// error naming the study file and the parameter's line. Table-method
// parameters missing from [parameters] are added to `s`.
MemberTable plan_members(Study& s);

// members.csv: `member` and the parameters, one row per member.
std::string members_csv(const MemberTable& t);
// Reads members.csv back (as written by members_csv); errors name the file.
MemberTable read_members_csv(const std::string& path);

} // namespace study
