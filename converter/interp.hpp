#pragma once
// Total and pressure head at given points: each point is located once in a
// triangle of the mesh, then every step is evaluated with the area weights.
#include "common/records/records.hpp"
#include "common/results/results_file.hpp"

#include <vector>

namespace conv {

// 1-based per point; node numbers and weights stay 0 for a point outside the mesh.
struct Points {
    int NPT = 0;
    std::vector<double> XP, YP;
    std::vector<int> IA, IB, IC;
    std::vector<double> WA, WB, WC;
};

// NPT, then one pair per point (each pair starts on a new line).
Points read_points(rec::InFile& in);
void locate_points(const results::Header& h, Points& pts);
void write_points(rec::OutChannel& out, const results::Header& h, const results::Step& s,
                  const Points& pts);

} // namespace conv
