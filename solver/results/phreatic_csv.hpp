#pragma once
// The phreatic line at every print-out step, <listing stem>.phreatic.csv:
// "step,time,line,x,y", one row per point, the points of each polyline
// (numbered from 1 within the step) in order along it.
#include "solver/input/mesh.hpp"

#include <fstream>
#include <string>
#include <vector>

namespace seep {

std::string phreatic_file_name(const std::string& listing);

struct PhreaticCsv {
    std::string path; // empty: nothing is written
    std::ofstream out;
};

// Writes the zero-pressure lines of P; false when the file cannot be written.
bool write_phreatic_step(PhreaticCsv& csv, const Mesh& mesh, const std::vector<double>& P, int step,
                         double time);

} // namespace seep
