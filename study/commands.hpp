#pragma once
// The four commands of seepline_study, each a short sequence of steps.
#include <string>
#include <vector>

namespace study {

struct CommandLine {
    std::string study_path;
    std::string dir;
    int jobs = 0; // 0: the number of cores
    bool force = false;
    bool progress = false;
    long long max_running = 0;
    bool wait = false;
    std::vector<std::string> sbatch_args;
    long long index = 0;
};

// Each returns the program's exit status: 0 when every member is finished
// with status 0, 3 when the tables were written but some member failed or
// has not run.
int run_command(const CommandLine& c);
int submit_command(const CommandLine& c);
int gather_command(const CommandLine& c);
// The member's solver status (0 done); its status file records it.
int member_command(const CommandLine& c);

} // namespace study
