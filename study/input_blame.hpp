#pragma once
// The solver's refusal of member 1's input data file, blamed where the
// mistake is: for a template, the marker on the line the solver names, with
// its parameter and the value written there; for a builder model, the model.
// The temporary copy the solver read is not named: it is gone by then.
#include "study/sampling.hpp"
#include "study/study.hpp"

#include <string>

namespace study {

// `input` is the path of the member's input data file the solver checked,
// `verdict` the last line of its error output.
[[noreturn]] void refuse_member_input(const Study& s, const MemberTable& t,
                                      const std::string& input, const std::string& verdict);

} // namespace study
