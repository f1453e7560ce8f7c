#pragma once
// Range checks shared by the input readers: a value that would index an
// array outside its bounds is rejected with the record's position before
// anything is stored.
#include "common/records/records.hpp"

#include <string>
#include <string_view>

namespace seep {

// The value as read, for messages: the number itself, not its padded field.
std::string shown(const rec::Field& f);

// Rejects `f` unless lo <= value <= hi; `what` names the value
// ("node number of seepage face 2"), `limit` names the bounds ("NUMNP").
void require_in_range(const rec::InFile& in, const rec::Field& f, long long lo, long long hi,
                      std::string_view what, std::string_view limit);

// Rejects `f` when its value is above hi ("material number = 3 is above NUMMAT = 2").
void require_at_most(const rec::InFile& in, const rec::Field& f, long long hi,
                     std::string_view what, std::string_view limit);

// Rejects `f` when its value is below lo.
void require_at_least(const rec::InFile& in, const rec::Field& f, long long lo,
                      std::string_view what);

// Node numbers 1..numnp.
void require_node(const rec::InFile& in, const rec::Field& f, int numnp, std::string_view what);

// Rejects `f` when its value is negative (a count).
void require_count(const rec::InFile& in, const rec::Field& f, std::string_view what);

// Rejects `f` unless its value is 0 or 1 (a switch).
void require_switch(const rec::InFile& in, const rec::Field& f, std::string_view what);
// Rejects a line that holds more values than its read took: the text from
// the column after `last` up to column `width` of the line that holds `last`
// must be blank (a table line with a pair beyond its stated row count).
void require_nothing_after(const rec::InFile& in, const rec::Field& last, int width,
                           std::string_view what, int rows);

// NSOLV names one of the kSolverChoices solvers.
void require_solver(const rec::InFile& in, const rec::Field& f);

} // namespace seep
