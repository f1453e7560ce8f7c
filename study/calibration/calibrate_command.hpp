#pragma once
// seepline_study calibrate: fits a study's parameters to measured records.
#include <string>
#include <vector>

namespace study {

struct CalibrateLine {
    std::string study_path;
    std::string dir;
    int jobs = 0; // 0: the number of cores
    bool slurm = false;
    long long max_running = 0;
    std::vector<std::string> sbatch_args;
    bool force = false;
};

// 0 when the fit converged; 3 when it stopped at its iteration limit (the
// report is written) or the model failed; 2 for a mistake in the input.
int calibrate_command(const CalibrateLine& c);

} // namespace study
