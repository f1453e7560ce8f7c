/*
 * Keeps one constant table of named ranges, each with inclusive bounds held as doubles, and checks
 * input fields against rows looked up by name. value_range finds a row by a linear scan.
 * range_fault turns an integer or real field into a double, tests it against the row and builds a
 * refusal message, or returns an empty string when the value fits. require_value hands a non-empty
 * message to rec::reject together with the file and field. Integer and real fields share one
 * comparison, so a single row can bound either kind.
 */
#include "solver/input/value_ranges.hpp"

#include "solver/input/controls.hpp"

#include "solver/input/input_checks.hpp"

#include <array>
#include <cfloat>
#include <stdexcept>

namespace seep {
namespace {

// The 32-bit integer limits as doubles. A double holds both exactly, so an integer field converted
// by value_of compares with these bounds without rounding.
constexpr double kMaxInt = 2147483647.0;
// Rows whose text reads "any" span kMinInt to kMaxInt. These rows pass every integer field and are
// listed so that messages and the manual can still name the field and its columns.
constexpr double kMinInt = -2147483648.0;
// Node and element arrays hold entries 0 to the count, so the count plus one
// must be a 32-bit integer.
constexpr double kMaxCount = kMaxInt - 1;
// Far beyond any physical time, conductivity or storage in any units, and
// far enough below the largest real that sums and products of such values
// stay finite.
constexpr double kHuge = 1.0e30;
// kTiny is the lower bound for DT, DTMAX, DMUL and TMAX, so zero and negative steps are refused.
// TOL and POROSITY use DBL_MIN instead, which admits any positive normal value, however small.
constexpr double kTiny = 1.0e-30;

// Rows whose range depends on another value (IWTOP, TMAX, THR) carry the
// widest bounds here and are checked against that value where it is read.
constexpr std::array kRanges = {
    ValueRange{"NUMNP", "control record 2, columns 1-10", 1, kMaxCount, "1 to 2147483646",
               "arrays run to NUMNP + 1"},
    ValueRange{"NUMEL", "control record 2, columns 11-20", 1, kMaxCount, "1 to 2147483646",
               "arrays run to NUMEL + 1"},
    ValueRange{"IFLOW", "control record 2, columns 21-25", 0, 3,
               "0 (horizontal plane), 1 (axisymmetric), 2 (vertical plane) or 3 (axisymmetric "
               "flow to a well)",
               ""},
    ValueRange{"ICONF", "control record 2, columns 26-30", kMinInt, 1,
               "1 (confined or linear) or 0 and below (unconfined or nonlinear)",
               "a negative value means unconfined flow, as it always has"},
    ValueRange{"NUMMAT", "control record 2, columns 31-35", 0, 99, "0 to 99", ""},
    ValueRange{
        "IHEAD", "control record 2, columns 36-40", 0, 1, "0 (pressure heads) or 1 (total heads)",
        "other values were read as 1 by the node records but as themselves by block A: refused"},
    ValueRange{"ITABLE", "control record 2, columns 41-45", -1, 2,
               "-1 (no tables), 0 (tables read), 1 (Irmay type) or 2 (Hillel type)", ""},
    ValueRange{"ITMAX", "control record 2, columns 46-50", 0, kMaxInt, "0 or more",
               "0 (or blank): every step without a well is solved once, without iteration"},
    ValueRange{"ITHETA", "control record 2, columns 51-55", 0, 1,
               "0 (Crank-Nicolson) or 1 (fully implicit)",
               "other values once meant 0; they are refused now"},
    ValueRange{"NSF", "control record 2, columns 56-60", 0, kMaxInt, "0 or more", ""},
    ValueRange{"NBH", "control record 3, columns 1-5", 0, kMaxInt, "0 or more", ""},
    ValueRange{"NNBH", "control record 3, columns 6-10", kMinInt, kMaxInt, "any",
               "storage only: 0 or below counts as 1"},
    ValueRange{"NTBH", "control record 3, columns 11-15", kMinInt, kMaxInt, "any",
               "storage only: 0 or below counts as 1"},
    ValueRange{"OMEGA", "control record 3, columns 16-25", 0, 1, "0 to 1",
               "used by the steady step only: a run without one (KSTAGE -1) keeps any value"},
    ValueRange{"IPCGDB", "control record 3, columns 26-30", 0, 1,
               "0 (search and write the address database) or 1 (read it)",
               "other values once meant 1; they are refused now"},
    ValueRange{"NWL1", "control record 4, columns 1-10", 0, 599, "0 to 599", ""},
    ValueRange{"IWBOT", "control record 4, columns 11-20", 1, kMaxInt, "1 to NUMNP",
               "only when NWL1 > 0"},
    ValueRange{"IWTOP", "control record 4, columns 21-30", 1, kMaxInt, "IWBOT to NUMNP",
               "only when NWL1 > 0"},
    ValueRange{"NWL2", "control record 4, columns 31-40", 0, 599, "0 to 599", ""},
    ValueRange{"NINF", "control record 5, columns 1-5", 0, kMaxInt, "0 or more", ""},
    ValueRange{"NTINF", "control record 5, columns 6-10", 0, kMaxInt, "0 or more",
               "1 is a constant rate; the line of the table holds no pair beyond NTINF"},
    ValueRange{"NBQ", "control record 5, columns 11-15", 0, kMaxInt, "0 or more", ""},
    ValueRange{"NNBQ", "control record 5, columns 16-20", kMinInt, kMaxInt, "any",
               "storage only: 0 or below counts as 1"},
    ValueRange{"NTBQ", "control record 5, columns 21-25", kMinInt, kMaxInt, "any",
               "storage only: 0 or below counts as 1"},
    ValueRange{"IFAC", "control record 5, columns 26-30", 0, 1,
               "0 (no factors) or 1 (a list of nodal factors follows)",
               "only when NINF > 0: without infiltration nodes it is not used"},
    ValueRange{"storage form", "control record 5, columns 31-35", 0, 1,
               "0 (capacity) or 1 (conservative)", "blank in older files: the capacity form"},
    ValueRange{"Picard acceleration depth", "control record 5, columns 36-40", 0, kMaxPicardDepth,
               "0 (plain) to 10 past passes", "blank in older files: the plain iteration"},
    ValueRange{"NRECUL", "control record 6, columns 1-5", kMinInt, kMaxInt, "any",
               "0 or below becomes 3"},
    ValueRange{"NT", "control record 6, columns 6-10", 0, kMaxInt, "0 or more", ""},
    ValueRange{"ITMAX0", "control record 6, columns 11-15", kMinInt, kMaxInt, "any",
               "0 or below becomes 20"},
    ValueRange{"KSTAGE", "control record 6, columns 16-20", -2, 1,
               "1 (steady), 0 (steady, then nonsteady), -1 (nonsteady) or -2 (nonsteady, then "
               "steady)",
               "values outside were once run as the nearest type; they are refused now"},
    ValueRange{"NVAR", "control record 6, columns 21-25", kMinInt, kMaxInt, "any", "storage only"},
    ValueRange{"NNSF", "control record 6, columns 26-30", kMinInt, kMaxInt, "any",
               "storage only: 0 or below counts as 1"},
    ValueRange{"VELC", "control record 6, columns 31-35", 0, 2,
               "0 (none), 1 (Darcy flux) or 2 (flux over the mean moisture content)",
               "other values once meant 2; they are refused now"},
    ValueRange{"IMESH", "control record 6, columns 36-40", 0, 1,
               "0 (analysis) or 1 (mesh check only)",
               "values below 0 once meant 0 and above 1 meant 1; they are refused now"},
    ValueRange{"INCOR", "control record 6, columns 41-45", 0, 1, "0 or 1", ""},
    ValueRange{"ITYPE", "control record 6, columns 46-50", kMinInt, kMaxInt, "any", "echoed only"},
    ValueRange{"IELFMT", "control record 6, columns 51-55", 0, 1, "0 or 1", ""},
    ValueRange{"INPFMT", "control record 6, columns 56-60", 0, 1, "0 or 1", ""},
    ValueRange{"NSOLV", "control record 6, columns 61-65", 0, kSolverChoices - 1,
               vocabulary::solver_values_in_words.data(), ""},
    ValueRange{"ICON", "control record 6, columns 66-70", 0, 1, "0 (console) or 1 (null device)",
               "other values once meant 1; they are refused now"},
    ValueRange{"NTKR", "material-table sizes, first of each pair", 1, kMaxInt,
               "1 or more; 3 or more for a computed table (ITABLE 1 or 2)", ""},
    ValueRange{"NTPH", "material-table sizes, second of each pair", 1, kMaxInt, "1 or more", ""},
    ValueRange{"DT", "time record, columns 1-10; block B", kTiny, kHuge, "1E-30 to 1E+30",
               "only in runs with nonsteady steps: a steady-only run (KSTAGE 1) keeps any value"},
    ValueRange{"DTMAX", "time record, columns 11-20; block B", kTiny, kHuge, "1E-30 to 1E+30",
               "as DT"},
    ValueRange{"DMUL", "time record, columns 21-30; block B", kTiny, kHuge, "1E-30 to 1E+30",
               "as DT"},
    ValueRange{"TMAX", "time record, columns 31-40; block B", kTiny, kHuge, "DT to 1E+30", "as DT"},
    ValueRange{"TOL", "time record, columns 41-50; block B", DBL_MIN, kHuge,
               "above 0, at most 1E+30",
               "only in runs that iterate (a well, or ICONF below 1 with ITMAX 1 or more); "
               "elsewhere it is not used and any value is kept"},
    ValueRange{"PCGTOL", "time record, columns 51-60", -DBL_MAX, DBL_MAX, "any",
               "0 or below becomes 1.0E-8"},
    ValueRange{"PCGFAC", "time record, columns 61-65", kMinInt, kMaxInt, "any",
               "0 or below becomes 5"},
    ValueRange{"K-X", "material record, columns 1-10", 0, kHuge, "0 to 1E+30", ""},
    ValueRange{"K-Z", "material record, columns 11-20", 0, kHuge, "0 to 1E+30", ""},
    ValueRange{"POROSITY", "material record, columns 21-30", DBL_MIN, 1, "above 0, at most 1", ""},
    ValueRange{"Ss", "material record, columns 31-40", 0, kHuge, "0 to 1E+30", ""},
    ValueRange{"THR", "material record, columns 41-50", 0, 1, "0 to POROSITY, below POROSITY",
               "only for a computed table (ITABLE 1 or 2), its only use"},
    ValueRange{"FAN", "material record, columns 51-60", 0, kHuge, "0 to 1E+30",
               "only for a computed table (ITABLE 1 or 2), its only use"},
    ValueRange{"moisture content", "characteristic tables, first of each pair", 0, 1,
               "0 to 1, never falling from row to row", ""},
    ValueRange{"relative conductivity", "relative-conductivity table, second of each pair", 0, 1,
               "0 to 1", ""},
    ValueRange{"suction", "pressure-head table, second of each pair", -kHuge, kHuge,
               "-1E+30 to 1E+30, falling from row to row", ""},
    ValueRange{"KODE", "node records, columns 11-15; block A and B", -4, 4, "-4 to 4",
               "1 and above: a prescribed head; below 1: a free node"},
    ValueRange{"POOLR", "WORK.LST line 12; --pools", 0, 9.0e18, "0 to 9000000000000000000",
               "0 or blank: 1500000 words"},
    ValueRange{"POOLD", "WORK.LST line 13; --pools", 0, 9.0e18, "0 to 9000000000000000000",
               "0 or blank: 2500000 words"},
    ValueRange{"POOLI", "WORK.LST line 14; --pools", 0, 9.0e18, "0 to 9000000000000000000",
               "0 or blank: 1500000 words"},
};

// Picks the member that matches the field's kind. For example, an integer NUMNP of 2147483647
// becomes 2147483647.0, which is above kMaxCount (2147483646.0), so the NUMNP row refuses it.
double value_of(const rec::Field& f) {
    return f.kind == rec::ValueKind::Int ? static_cast<double>(f.i) : f.r;
}

} // namespace

// Returns a view of the static table. The view stays valid for the whole program and lists the
// rows in table order, for callers that walk every row.
std::span<const ValueRange> value_ranges() {
    return kRanges;
}

// A linear scan that compares each row's name with `name` and returns the first match. Names must
// therefore match the table's spelling exactly, including case and spaces, as in "storage form".
const ValueRange& value_range(std::string_view name) {
    for (const ValueRange& r : kRanges)
        if (name == r.name) return r;
    // A missing name is a fault in the calling code, not in the input, so it raises
    // std::logic_error instead of going through rec::reject.
    throw std::logic_error("no range for " + std::string(name));
}

// Both bounds are inclusive: IFLOW 3 passes and 4 fails, and for DT a value of exactly 1E-30
// passes. A NaN fails both comparisons, so it is always reported as out of range.
bool in_range(const ValueRange& r, double value) {
    return value >= r.lo && value <= r.hi;
}

// Looks up the row before testing the value, so an unknown name throws even when the field's value
// would fit. The message joins the name, then `whose`, then " = ", then the field as shown()
// prints it, then the row's allowed text. For example, name "K-X" with whose " of material 2" and
// value -1 gives "K-X of material 2 = " followed by -1 as shown() prints it, then ": 0 to 1E+30".
std::string range_fault(const rec::Field& f, std::string_view name, std::string_view whose) {
    const ValueRange& r = value_range(name);
    if (in_range(r, value_of(f))) return {};
    return std::string(name) + std::string(whose) + " = " + shown(f) +
           " is outside its allowed range: " + r.allowed;
}

// Whatever rec::reject does with the field and message happens only for a value outside the named
// row. A value inside the range returns here with no effect.
void require_value(const rec::InFile& in, const rec::Field& f, std::string_view name,
                   std::string_view whose) {
    // The test and the message come from range_fault alone. An empty string means the value fits,
    // so the table is the single source for both the bounds and their wording.
    if (std::string why = range_fault(f, name, whose); !why.empty()) rec::reject(in, f, why);
}

} // namespace seep
