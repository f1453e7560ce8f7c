#pragma once
// VTK XML files: one UnstructuredGrid piece with its arrays in appended raw
// binary (each block led by its byte count as UInt64, little-endian), and
// the collection file that lists the pieces of a run with their times.
#include <cstdint>
#include <string>
#include <vector>

namespace conv {

// Bytes of one data array, little-endian whatever the host.
struct VtuArray {
    std::string name;
    const char* type = "Float64"; // VTK type name: Float64, Int32, Int64, UInt8
    int components = 1;
    std::vector<unsigned char> bytes;
};

struct VtuPiece {
    std::size_t points = 0, cells = 0;
    std::vector<const VtuArray*> field, point_data, cell_data;
    const VtuArray* coordinates = nullptr;  // Float64 x 3 per point
    const VtuArray* connectivity = nullptr; // Int64, 0-based point numbers
    const VtuArray* offsets = nullptr;      // Int64, end of each cell's corners
    const VtuArray* types = nullptr;        // UInt8 VTK cell types
};

// Writes the piece to `path`; throws app::Failure when the file cannot be written.
void write_vtu(const std::string& path, const VtuPiece& piece);

struct CollectionEntry {
    double time;
    std::string file; // as the collection names it: relative to its own folder
};
void write_pvd(const std::string& path, const std::vector<CollectionEntry>& entries);

// Little-endian appends.
void put_f64(std::vector<unsigned char>& b, double v);
void put_i32(std::vector<unsigned char>& b, std::int32_t v);
void put_i64(std::vector<unsigned char>& b, std::int64_t v);
// `n` doubles from `v` in one go.
void put_f64s(std::vector<unsigned char>& b, const double* v, std::size_t n);

} // namespace conv
