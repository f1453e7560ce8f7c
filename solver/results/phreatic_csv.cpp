/*
 * Writes the zero-pressure-head lines of each print-out step as CSV rows. The first call truncates
 * the file and writes the header, so each run starts a fresh file and later calls append. Each
 * step is flushed before returning.
 */
#include "solver/results/phreatic_csv.hpp"

#include "common/results/zero_contour.hpp"
#include "common/vocabulary/output_files.hpp"

#include <cstdio>
#include <filesystem>

namespace seep {

std::string phreatic_file_name(const std::string& listing) {
    return std::filesystem::path(listing)
        .replace_extension(vocabulary::output_files::phreatic)
        .string();
}

bool write_phreatic_step(PhreaticCsv& csv, const Mesh& mesh, const std::vector<double>& P, int step,
                         double time) {
    // An empty path turns the file off and still reports success.
    if (csv.path.empty()) return true;
    if (!csv.out.is_open()) {
        csv.out.open(csv.path, std::ios::binary | std::ios::trunc);
        if (!csv.out) return false;
        csv.out << "step,time,line,x,y\n";
    }
    const results::ContourMesh m{mesh.X, mesh.Y, mesh.KX, mesh.NUMEL};
    const std::vector<results::Polyline> lines = results::zero_contour(m, P);
    char row[160];
    for (std::size_t l = 0; l < lines.size(); ++l)
        for (std::size_t k = 0; k < lines[l].x.size(); ++k) {
            // l + 1 numbers the polylines of this step alone, so line numbers restart at 1 on
            // every step.
            std::snprintf(row, sizeof row, "%d,%.12e,%zu,%.12e,%.12e\n", step, time, l + 1,
                          lines[l].x[k], lines[l].y[k]);
            csv.out << row;
        }
    csv.out.flush();
    return static_cast<bool>(csv.out);
}

} // namespace seep
