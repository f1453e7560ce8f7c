#pragma once
// One output target of result_converter: set-up before the first triple
// (opening its own files), work per triple, and finish after the last. The
// table in target_table.cpp lists every target with its menu number and its
// command-line name; a new target is one file with its class and a maker,
// and one entry in that table.
#include "converter/options.hpp"
#include "converter/step_index.hpp"

#include "common/results/results_file.hpp"

#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace conv {

// What the run will do, known before any output is opened.
struct Plan {
    Options opt;
    std::vector<StepEntry> steps; // every triple of the results file, in order
    std::vector<bool> selected;   // per triple
};

class Target {
  public:
    virtual ~Target() = default;
    // Every file the target will write, to be checked against the inputs
    // before any of them is opened.
    virtual std::vector<std::string> outputs() const = 0;
    // The outputs written under staged() names and renamed to their own at
    // the end of a whole conversion (a scratch file of the target is not).
    virtual std::vector<std::string> finals() const { return outputs(); }
    // Extra inputs the target reads (point file, input data file).
    virtual std::vector<std::string> inputs() const { return {}; }
    virtual void start(const results::Header& h) = 0;
    // Triple number `k` (0-based, file order), selected or not.
    virtual void step(const results::Header& h, const results::Step& s, std::size_t k,
                      bool selected) = 0;
    virtual void finish(const results::Header& h) = 0;
};

// Where a final output is written until the conversion is whole: beside it,
// so that the rename stays on one file system. A name that leads to a device,
// a pipe or through a link is written directly, as a rename would replace it.
std::string staged(const std::string& name);

// Makers read and check their own inputs here, before any output is opened.
using TargetMaker = std::unique_ptr<Target> (*)(const Plan&, const results::Header&);

// Questions the dialogue asks for a target after its menu answer.
enum Question : unsigned { kNoQuestion = 0, kHeadStyle = 1, kPointFile = 2, kInputData = 4 };

struct TargetKind {
    int menu;                // the dialogue's menu number
    std::string_view name;   // the command line's --to name
    std::string_view label;  // the menu line's name, 8 characters
    std::string_view suffix; // default output: the results file's stem and this
    bool every_step;         // writes every triple whatever the step choice
    unsigned questions;      // Question bits
    TargetMaker make;
};

} // namespace conv
