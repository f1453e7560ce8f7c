#pragma once
// A calibration: a study whose fitted parameters are estimated from measured
// records by weighted least squares. The study part (model, parameters,
// outputs) runs its members exactly as a sampled study does; what is added
// here is what to fit, the records and the stopping rules.
#include "study/study.hpp"

#include <cmath>
#include <limits>
#include <string>
#include <vector>

namespace study {

// A parameter of the study that is fitted (`start`, `min`, `max`), or held
// at its `value`.
struct FitParameter {
    std::string name;
    int line = 0;
    bool fitted = false;
    double value = 0.0; // fixed parameters; the start of fitted ones
    double min = 0.0, max = 0.0;
    bool log = false;  // transform = "log": fitted as its logarithm
    double step = 0.0; // finite-difference step (0: the calibration's default)
};

// One measurement: `output` at `time` (NaN: a steady run's single state).
struct Record {
    int line = 0; // in the records file
    double time = std::numeric_limits<double>::quiet_NaN();
    std::string output;
    std::size_t output_index = 0; // into Study::outputs
    double value = 0.0;
    double weight = 1.0; // multiplies the residual: 1/sd
};

struct CalibrationSettings {
    int line = 0;        // of [calibration]
    std::string records; // the CSV file, absolute
    int max_iterations = 50;
    bool central = false; // central differences (2p + 1 runs) instead of forward
    double step = 1e-3;   // relative finite-difference step
    double function_tolerance = 1e-8;
    double parameter_tolerance = 1e-8;
    double gradient_tolerance = 1e-10;
};

struct Calibration {
    Study study;
    std::vector<FitParameter> parameters; // in the order of study.parameters
    std::vector<Record> records;
    CalibrationSettings settings;

    std::vector<std::size_t> fitted() const {
        std::vector<std::size_t> out;
        for (std::size_t j = 0; j < parameters.size(); ++j)
            if (parameters[j].fitted) out.push_back(j);
        return out;
    }
};

// The fitted coordinate of a value and back: its logarithm for transform = "log".
inline double to_fit(const FitParameter& p, double v) {
    return p.log ? std::log(v) : v;
}
inline double from_fit(const FitParameter& p, double theta) {
    return p.log ? std::exp(theta) : theta;
}

} // namespace study
