#pragma once
// Running the programs on damaged files: every run is bounded in time, runs
// go two at a time, and an outcome says how the program ended.
#include "tests/support/e2e_support.hpp"

#include <functional>
#include <string>
#include <vector>

namespace robust {

// Longest run allowed before a program counts as hanging (seconds).
constexpr int kRunLimit = 60;

struct Outcome {
    int status = 0;      // exit status
    bool hung = false;   // killed at the time limit
    bool killed = false; // ended by a signal
    std::string out, err;
};

// Runs `exe` in `dir` with `answers` on standard input, under a time limit.
Outcome run_bounded(const std::string& dir, const std::string& exe, const std::string& answers);

// Why the run is no orderly end of a program (crash, hang, sanitizer
// report); empty when it is one.
std::string disorder(const Outcome& o);

// Calls task(0 .. n-1) on two threads; returns the non-empty texts that
// the tasks return, each prefixed by its index.
std::vector<std::string> run_parallel(std::size_t n,
                                      const std::function<std::string(std::size_t)>& task);

// A fresh scratch folder, removed with its contents when the object goes.
class Folder {
  public:
    explicit Folder(const std::string& tag) : path(e2e::make_dir(tag)) {}
    ~Folder();
    Folder(const Folder&) = delete;
    Folder& operator=(const Folder&) = delete;
    const std::string path;
    std::string file(const std::string& name) const { return path + "/" + name; }
};

// Lines of `text`, each with its '\n'.
std::vector<std::string> lines_of(const std::string& text);
// The first k lines joined again.
std::string first_lines(const std::vector<std::string>& lines, std::size_t k);

// Offsets to test from 0 to n: every one below `dense`, every `stride`-th
// after it, and every one of `extra` (kept in order, without repeats).
std::vector<std::size_t> sample_offsets(std::size_t n, std::size_t dense, std::size_t stride,
                                        const std::vector<std::size_t>& extra);

// The input data files of the examples folder (examples/*/*.DAT), sorted.
std::vector<std::string> example_inputs();

// The normal-termination banner of the solver and the converter.
inline const char* kBanner = "<<<<<  OK! OK!  NORMAL TERMINATION  >>>>>";

// A solver run on an input data file typed as IN.DAT, with the files it left.
struct SolverRun {
    Outcome o;
    std::string results, status_file, listing;
};
// `work_list` is the WORK.LST to use (the usual one when empty).
SolverRun solve(const std::string& text, const std::string& tag, const std::string& work_list = "");
// Status 0 and the normal-termination banner on the console or in the listing.
bool normal_end(const SolverRun& r);
// The same end as `full`: status, results file and status file.
bool same_run(const SolverRun& r, const SolverRun& full);

// An example input data file with the run of the whole file.
struct Example {
    std::string path, text;
    std::string work_list; // the example's own pool sizes, with the usual file names
    SolverRun full;
    double seconds = 0;  // time of the whole run
    bool usable = false; // the whole file runs to a normal end
};
// The examples, each run once (two at a time) on first use and kept.
const std::vector<Example>& examples();

// Text for a failure message: the outcome in a few lines.
std::string describe(const Outcome& o);

} // namespace robust
