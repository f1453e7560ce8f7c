#pragma once
// Which step triples of the results file a target converts. The dialogue's
// step answer and the command line's --step both become a StepChoice; the
// choice is then applied to the triples the file holds, before any output
// is written, so that a choice that selects nothing is refused up front.
#include "converter/step_index.hpp"

#include <string>
#include <vector>

namespace conv {

struct StepChoice {
    enum class Kind {
        all,         // every triple
        last_steady, // the dialogue's 0: the last triple and every steady triple (step 0)
        last,        // the last triple only
        listed,      // every triple whose step number is in `numbers`
    };
    Kind kind = Kind::all;
    std::vector<int> numbers;
};

// The dialogue's NSEL: below 0 all, 0 the last and the steady triples, n the
// triples numbered n.
StepChoice choice_of_answer(int NSEL);

// "all", "last", or step numbers separated by commas ("0,5,12"); anything
// else throws app::Failure (usage error) naming the text.
StepChoice parse_step_choice(const std::string& text);

// One flag per triple of `steps`: true when the triple is selected.
std::vector<bool> select_steps(const StepChoice& choice, const std::vector<StepEntry>& steps);

// The step numbers of the file in order, runs of consecutive numbers shown
// as "first-last": "0, 1-40, 1-12". "none" for a file without triples.
std::string describe_steps(const std::vector<StepEntry>& steps);

// The choice as the user gave it, for messages: "step 99", "the last step".
std::string describe_choice(const StepChoice& choice);

} // namespace conv
