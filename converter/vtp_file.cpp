/*
 * Writes a step's phreatic polylines as an ASCII VTK PolyData file. body lays the points of all
 * polylines one after another in a single running numbering, so the connectivity is simply 0, 1, 2
 * and onward, and each offset is the count of points so far. write_phreatic_vtp wraps that body in
 * the XML head holding TIME and STEP as field data.
 */
#include "converter/vtp_file.hpp"

#include "common/app/failure.hpp"

#include <cstdio>
#include <fstream>

namespace conv {

namespace {

std::string number(double v) {
    char text[40];
    // Seventeen significant digits let every double read back as the same value.
    std::snprintf(text, sizeof text, "%.17g", v);
    return text;
}

std::string body(const std::vector<results::Polyline>& lines) {
    std::size_t points = 0;
    for (const results::Polyline& l : lines) points += l.x.size();
    std::string xyz, connectivity, offsets;
    std::size_t next = 0;
    for (const results::Polyline& l : lines) {
        for (std::size_t k = 0; k < l.x.size(); ++k) {
            xyz += number(l.x[k]) + " " + number(l.y[k]) + " 0\n";
            connectivity += std::to_string(next++) + " ";
        }
        // Two lines of 3 and 4 points give connectivity 0 to 6 and offsets 3 7.
        offsets += std::to_string(next) + " ";
    }
    return "    <Piece NumberOfPoints=\"" + std::to_string(points) + "\" NumberOfLines=\"" +
           std::to_string(lines.size()) +
           "\">\n      <Points>\n        <DataArray type=\"Float64\" NumberOfComponents=\"3\" "
           "format=\"ascii\">\n" +
           xyz +
           "        </DataArray>\n      </Points>\n      <Lines>\n        <DataArray "
           "type=\"Int64\" Name=\"connectivity\" format=\"ascii\">\n" +
           connectivity +
           "\n        </DataArray>\n        <DataArray type=\"Int64\" Name=\"offsets\" "
           "format=\"ascii\">\n" +
           offsets + "\n        </DataArray>\n      </Lines>\n    </Piece>\n";
}

} // namespace

void write_phreatic_vtp(const std::string& path, const std::vector<results::Polyline>& lines,
                        double time, int step) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    if (!out) throw app::Failure(app::kBadInput, path + ": cannot be created");
    out << "<?xml version=\"1.0\"?>\n<VTKFile type=\"PolyData\" version=\"1.0\" "
           "byte_order=\"LittleEndian\" header_type=\"UInt64\">\n  <PolyData>\n    <FieldData>\n"
           "      <DataArray type=\"Float64\" Name=\"TIME\" NumberOfTuples=\"1\" format=\"ascii\">"
        << number(time)
        << "</DataArray>\n      <DataArray type=\"Int32\" Name=\"STEP\" NumberOfTuples=\"1\" "
           "format=\"ascii\">"
        << step << "</DataArray>\n    </FieldData>\n"
        << body(lines) << "  </PolyData>\n</VTKFile>\n";
    out.close();
    // Closing flushes the buffer, so a write that fails on a full disk can show only now; that is
    // why the stream is checked after close.
    if (!out) throw app::Failure(app::kNoStorage, path + ": write failed (disk full?)");
}

} // namespace conv
