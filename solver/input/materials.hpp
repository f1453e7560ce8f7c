#pragma once
// Soil materials and their characteristic tables. Arrays over materials are
// 1-based (index 0 unused).
#include <string>
#include <vector>

namespace seep {

// Two columns of equal length, in the order they are stored.
struct PairTable {
    std::vector<double> first, second;
    std::size_t size() const { return first.size(); }
};

struct Materials {
    double CONS1 = 1.0, CONS2 = 1.0;
    std::vector<double> KX, KZ, POROSITY, Ss, THR, FAN; // K-X, K-Z, ... per material
    std::vector<PairTable> KRTAB;                       // (moisture content, relative conductivity)
    std::vector<PairTable> PHTAB;                       // (moisture content, pressure head <= 0)
    std::vector<PairTable> CAPTAB; // (moisture content, specific moisture capacity)
    // Where each material record was read, for messages about a material.
    std::string file;
    std::vector<long> record_line;
};

} // namespace seep
