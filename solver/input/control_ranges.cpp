#include "solver/input/control_ranges.hpp"

#include "solver/input/value_ranges.hpp"

namespace seep {
namespace {

struct Checked {
    std::size_t field; // 0-based within its record
    const char* name;
};

void check_fields(const rec::InFile& in, const rec::Fields& f,
                  std::initializer_list<Checked> list) {
    for (const Checked& k : list) require_value(in, f[k.field], k.name);
}

// A run iterates with a well, or in unconfined flow with ITMAX 1 or more;
// otherwise every step is one solve and TOL is never compared.
bool iterates(const Controls& c) {
    return c.NWL1 > 0 || (c.ICONF < 1 && c.ITMAX >= 1);
}

} // namespace

void check_control_values(const rec::InFile& in, const ControlFields& f, const Controls& c) {
    check_fields(
        in, f.record2,
        {{2, "IFLOW"}, {3, "ICONF"}, {5, "IHEAD"}, {6, "ITABLE"}, {7, "ITMAX"}, {8, "ITHETA"}});
    check_fields(in, f.record3, {{4, "IPCGDB"}});
    // The relaxation weight only mixes the heads of a steady step.
    if (c.KSTAGE != -1) check_fields(in, f.record3, {{3, "OMEGA"}});
    if (c.NINF > 0) check_fields(in, f.record5, {{5, "IFAC"}});
    check_fields(in, f.record6, {{3, "KSTAGE"}, {6, "VELC"}, {7, "IMESH"}, {13, "ICON"}});
}

void check_time_values(const rec::InFile& in, const rec::Fields& f, const Controls& c) {
    if (c.KSTAGE != 1) check_fields(in, f, {{0, "DT"}, {1, "DTMAX"}, {2, "DMUL"}, {3, "TMAX"}});
    if (iterates(c)) check_fields(in, f, {{4, "TOL"}});
}

} // namespace seep
