#pragma once
// Gathering: each finished member's status and the outputs read from its
// observations table, into results.csv, summary.csv and sensitivity.csv, and
// a one-screen summary on the console.
#include "study/member_status.hpp"
#include "study/sampling.hpp"
#include "study/study.hpp"
#include "study/study_folder.hpp"

#include <iosfwd>
#include <vector>

namespace study {

struct MemberResult {
    long long index = 0;
    MemberStatus status;
    std::vector<double> outputs; // NaN where missing
};

struct Gathered {
    long long planned = 0;
    std::vector<MemberResult> finished;      // in member order
    std::vector<std::vector<double>> values; // each finished member's parameters
    std::vector<std::string> damaged;        // "member N: why", counted as not run
};

Gathered gather_members(const Study& s, const StudyFolder& f, const MemberTable& t);

// The three tables, each written whole and renamed into place.
void write_tables(const Study& s, const StudyFolder& f, const MemberTable& t, const Gathered& g);

void print_summary(const Study& s, const StudyFolder& f, const MemberTable& t, const Gathered& g,
                   std::ostream& out);

// Members whose status is not 0, and members not yet finished.
long long failed_members(const Gathered& g);

} // namespace study
