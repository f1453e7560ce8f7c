#pragma once
// A study as its file describes it: the base model, how the members are
// sampled, the parameters each member varies and the quantities read back
// from each member's observations.
#include <cstdint>
#include <limits>
#include <string>
#include <toml++/toml.h>
#include <vector>

namespace study {

enum class Distribution { Uniform, LogUniform, Normal, LogNormal, List, Given };

struct Parameter {
    std::string name;
    int line = 0; // of its [parameters.NAME] table
    Distribution distribution = Distribution::Given;
    double mean = 0.0, sd = 0.0; // normal and lognormal
    double min = -std::numeric_limits<double>::infinity();
    double max = std::numeric_limits<double>::infinity();
    std::vector<double> values; // list and grid
    std::string key;            // builder models: the TOML key it replaces
    bool integer = false;       // written and sampled as a whole number
};

enum class Method { Grid, MonteCarlo, LatinHypercube, Table };

struct Sampling {
    Method method = Method::MonteCarlo;
    long long members = 0;
    std::uint64_t seed = 1;
    std::string table; // method = table: the user's CSV
};

enum class Reduction { Last, AtTime, Max, Min, Fraction };

struct Output {
    std::string name;
    int line = 0;
    std::string kind;
    std::string quantity; // column suffix; empty: the kind's only or first column
    Reduction reduction = Reduction::Last;
    double time = 0.0, fraction = 0.0;
    std::vector<double> thresholds;
    toml::table observation; // the [observations.NAME] table each member gets
};

// The most members a study plans (of any method, a grid's cells included):
// more would take minutes and gigabytes to plan before anything is written.
inline constexpr long long kMostMembers = 10'000'000;

// The most members `run` starts at once: each is a process with a solver,
// and more than this is a typing mistake, not a machine.
inline constexpr int kMostJobs = 4096;

// A member's time limit is at most 30 days: a longer one is a mistake (and a
// wait that long does not fit the clocks the limit is kept with).
inline constexpr long long kLongestTimeLimit = 30LL * 24 * 3600;

struct Model {
    std::string template_path; // a marked-up input data file, or
    std::string builder_path;  // a seepline_build model
    std::string work_list;     // optional, copied into every member
    std::string solver, storage;
    double time_limit = 0.0; // seconds per member; 0: none
};

struct Study {
    std::string path; // the study file, absolute
    Model model;
    Sampling sampling;
    std::vector<Parameter> parameters; // in file order (table: in the CSV's order)
    std::vector<Output> outputs;       // in file order
    // A calibration plans its own batches of members (the fit's trial points
    // and Jacobians), each folder's members.csv written by it, not a sampling.
    bool calibration = false;
};

// The member's input data file and observation-table names share this stem.
std::string model_stem(const Study& s);

} // namespace study
