#pragma once
// Everything a conversion needs to know, filled either by the dialogue or by
// the command line; the run after it is the same for both.
#include "converter/step_choice.hpp"

#include <string>

namespace conv {

struct TargetKind;

struct Options {
    std::string results;   // the results file
    std::string work_list; // WORK.LST when it named the results file, else ""
    const TargetKind* target = nullptr;
    std::string output;        // the output file (the collection for VTU)
    StepChoice steps;          // which triples are converted
    int IHEAD = 0;             // restart data: 0 pressure head, 1 total head
    std::string points;        // values at points: the point file
    std::string input_data;    // VTU: the input data file for moisture, or ""
    bool command_line = false; // English messages only, no console dialogue
};

} // namespace conv
