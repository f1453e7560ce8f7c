/*
 * Reads each material's six-value record into the 1-based Materials arrays and echoes it. Unless
 * ITABLE is -1, it then builds three tables per material: a relative-conductivity table (read when
 * ITABLE <= 0, otherwise computed from THR, POROSITY and FAN), a pressure-head table, and the
 * capacity table derived from it. All material records come before any table, so read_materials
 * keeps the records for the computed tables to use later. Each table is checked as it is read or
 * built: moisture contents may not fall, suctions must fall strictly and capacities must be
 * finite.
 */
#include "solver/input/materials_input.hpp"

#include "solver/input/input_checks.hpp"
#include "solver/input/value_ranges.hpp"

#include <cmath>
#include <string>

namespace seep {

namespace {

// A table as read, with the fields of both columns kept for messages.
struct ReadTable {
    PairTable t;
    // first_field[j] and second_field[j] are the fields behind t.first[j] and t.second[j], so a
    // rejection can name the line and columns of the bad value.
    std::vector<rec::Field> first_field, second_field;
};

// Reads 2*rows values six to a line, so three pairs share a line; rows = 4 reads 8 values over two
// lines, the second holding two pairs. With rows = 0 nothing is read, the trailing check is
// skipped and the table is empty.
ReadTable read_pairs(rec::InFile& in, int rows, const std::string& what) {
    static const rec::Layout kPairs = rec::parse_layout("6F10.0");
    rec::Fields f = rec::read(in, kPairs, 2 * static_cast<std::size_t>(rows));
    // The last field read and the 60-column width of the six values go to require_nothing_after,
    // which checks what follows the table's final value.
    if (f.size() > 0) require_nothing_after(in, f[f.size() - 1], 60, what, rows);
    ReadTable r;
    for (int j = 0; j < rows; ++j) {
        r.t.first.push_back(f.r(2 * j));
        r.t.second.push_back(f.r(2 * j + 1));
        r.first_field.push_back(f[2 * j]);
        r.second_field.push_back(f[2 * j + 1]);
    }
    return r;
}

std::string of_material(int m) {
    return " of material " + std::to_string(m);
}

// The lookups walk the moisture contents as an ascending list; equal
// neighbours (a flat plateau) are fine, a step back is not.
void require_rising_moisture(const rec::InFile& in, const ReadTable& r, const char* table, int m) {
    // Starts at the second row, so empty and one-row tables always pass.
    for (std::size_t j = 1; j < r.t.size(); ++j)
        if (r.t.first[j] < r.t.first[j - 1])
            rec::reject(in, r.first_field[j],
                        std::string("moisture content ") + shown(r.first_field[j]) + " in the " +
                            table + " table" + of_material(m) +
                            " is smaller than the one before it");
}

// Writes the two unit constants, then the column titles that the material lines written by
// read_material fill in.
void echo_header(rec::OutChannel& u8, const Materials& mat) {
    static const rec::Layout kHeader = rec::parse_layout(
        R"(/ / / "  UNITS ARE CONTROLED BY THE FOLLOWING CONSTANTS -" / / "  CONS1 =" 1P E12.3)"
        R"( 3X "CONS2 =" 1P E12.3 / / / / "***** MATERIAL INFORMATION ******" / /)"
        R"( " MAT. No." 7X "K-X" 9X "K-Z" 10X "POROSITY" 10X "Ss" 10X "THR" 9X "FAN" /)");
    rec::write(u8, kHeader, {mat.CONS1, mat.CONS2});
}

// Conductivities, porosity and storage in their physical ranges; FAN only
// where a computed table uses it.
void check_material(const rec::InFile& in, const rec::Fields& f, int m, const Controls& c) {
    const std::string whose = of_material(m);
    // Fields 0 to 3 are KX, KZ, POROSITY and Ss; THR (field 4) gets no range check here.
    for (const auto& [k, name] : {std::pair{0, "K-X"}, {1, "K-Z"}, {2, "POROSITY"}, {3, "Ss"}})
        require_value(in, f[k], name, whose);
    // ITABLE >= 1 is exactly when read_tables calls computed_conductivity, the only user of FAN in
    // this file.
    if (c.ITABLE >= 1) require_value(in, f[5], "FAN", whose);
}

// Moisture contents and relative conductivities are fractions; suctions
// stay far from overflow.
void check_table(const rec::InFile& in, const ReadTable& r, const char* second, int m) {
    const std::string whose = of_material(m);
    for (std::size_t j = 0; j < r.t.size(); ++j) {
        require_value(in, r.first_field[j], "moisture content", whose);
        require_value(in, r.second_field[j], second, whose);
    }
}

// Returns the fields so computed_conductivity can later read porosity, THR and FAN from them and
// point its errors at them.
rec::Fields read_material(rec::InFile& in, int m, const Controls& c, Materials& mat,
                          rec::OutChannel& u8) {
    static const rec::Layout kRecord = rec::parse_layout("6F10.0");
    static const rec::Layout kLine =
        rec::parse_layout("I6, 4X, 1P 2E12.3, 7X, 0P F6.3, 1P E17.3, 0P F10.3, F12.2");
    // The non-positive porosity test runs before check_material, so that case always gets this
    // specific message.
    rec::Fields f = rec::read(in, kRecord, 6);
    // The storage term divides by the porosity.
    if (f.r(2) <= 0.0)
        rec::reject(in, f[2], "POROSITY " + shown(f[2]) + of_material(m) + " must be above 0");
    check_material(in, f, m, c);
    mat.KX[m] = f.r(0);
    mat.KZ[m] = f.r(1);
    mat.POROSITY[m] = f.r(2);
    mat.Ss[m] = f.r(3);
    mat.THR[m] = f.r(4);
    mat.FAN[m] = f.r(5);
    // The line of the first field is kept per material; slot 0 stays 0.
    mat.record_line[m] = f[0].line;
    rec::write(u8, kLine, {m, f.r(0), f.r(1), f.r(2), f.r(3), f.r(4), f.r(5)});
    return f;
}

// Row 1 is (0, 0); the other n-1 rows run from THR to POROSITY in equal steps.
PairTable computed_conductivity(const rec::InFile& in, const rec::Fields& rec_fields, int n,
                                int itable, int m) {
    // ts is POROSITY, tr is THR and f is FAN, taken from fields 2, 4 and 5 of the record.
    const double ts = rec_fields.r(2), tr = rec_fields.r(4), f = rec_fields.r(5);
    // Equality is tested first because the range test below accepts tr == ts.
    if (ts == tr)
        rec::reject(in, rec_fields[4],
                    "THR " + shown(rec_fields[4]) + of_material(m) +
                        " equals POROSITY; the computed conductivity table would divide by zero");
    if (tr < 0.0 || tr > ts)
        rec::reject(in, rec_fields[4],
                    "THR " + shown(rec_fields[4]) + of_material(m) +
                        " must lie between 0 and POROSITY for a computed conductivity table");
    PairTable t;
    t.first.push_back(0.0);
    t.second.push_back(0.0);
    for (int j = 0; j <= n - 2; ++j) {
        // Example with n = 5, tr = 0.1, ts = 0.5: j runs 0..3 in steps of 0.4/3, giving theta =
        // 0.1, 0.233, 0.367, 0.5 and S = 0, 1/3, 2/3, 1.
        const double theta = tr + j * (ts - tr) / (n - 2);
        const double S = (theta - tr) / (ts - tr);
        t.first.push_back(theta);
        // ITABLE 1 gives S^FAN, which runs from 0 to 1. Any other positive ITABLE gives
        // exp(FAN*(S-1)), which runs from exp(-FAN) at S = 0 up to 1 at S = 1.
        t.second.push_back(itable == 1 ? std::pow(S, f) : std::exp(f * (S - 1)));
    }
    return t;
}

// Pressure heads are read as suctions; the capacity divides by the step in
// pressure head, so the heads must rise strictly from row to row.
PairTable pressure_table(const rec::InFile& in, const ReadTable& r, int m) {
    check_table(in, r, "suction", m);
    require_rising_moisture(in, r, "pressure-head", m);
    PairTable t;
    for (std::size_t j = 0; j < r.t.size(); ++j) {
        // Heads are negated suctions, so this rejects any suction not below the previous one;
        // suctions 100, 50, 10 become heads -100, -50, -10.
        if (j > 0 && -r.t.second[j] <= -r.t.second[j - 1])
            rec::reject(in, r.second_field[j],
                        "suction " + shown(r.second_field[j]) + " in the pressure-head table" +
                            of_material(m) +
                            " must be smaller than the one before it (pressure heads rise)");
        t.first.push_back(r.t.first[j]);
        t.second.push_back(-r.t.second[j]);
    }
    return t;
}

// A table of p rows gives p rows. The first p-1 rows are midpoint moisture contents with the slope
// d(theta)/d(head); for example, (0.2, -100) and (0.3, -50) give (0.25, 0.1/50 = 0.002). The last
// row pairs the final moisture content with capacity 0.
PairTable capacity_table(const PairTable& ph) {
    PairTable t;
    const std::size_t p = ph.size();
    for (std::size_t j = 0; j + 1 < p; ++j) {
        t.first.push_back((ph.first[j] + ph.first[j + 1]) / 2);
        t.second.push_back((ph.first[j + 1] - ph.first[j]) / (ph.second[j + 1] - ph.second[j]));
    }
    t.first.push_back(ph.first[p - 1]);
    t.second.push_back(0.0);
    return t;
}

// Suctions a hair apart give a capacity beyond the largest real.
void require_finite_capacity(const rec::InFile& in, const PairTable& cap, const ReadTable& ph,
                             int m) {
    // The fixed zero last row is skipped. Capacity row j comes from head rows j and j+1, so the
    // error names suction field j+1.
    for (std::size_t j = 0; j + 1 < cap.size(); ++j)
        if (!std::isfinite(cap.second[j]))
            rec::reject(in, ph.second_field[j + 1],
                        "suction " + shown(ph.second_field[j + 1]) + " in the pressure-head table" +
                            of_material(m) +
                            " lies so close to the one before it that the "
                            "moisture capacity between them is not a finite number");
}

// Per material, the file holds the relative-conductivity table (only when ITABLE <= 0) and then
// the pressure-head table. NTKR[m] is the number of rows either read or computed.
void read_tables(rec::InFile& in, const Controls& c, const std::vector<rec::Fields>& records,
                 Materials& mat) {
    for (int m = 1; m <= c.NUMMAT; ++m) {
        if (c.ITABLE <= 0) {
            ReadTable kr =
                read_pairs(in, c.NTKR[m], "the relative-conductivity table" + of_material(m));
            check_table(in, kr, "relative conductivity", m);
            require_rising_moisture(in, kr, "relative-conductivity", m);
            mat.KRTAB[m] = kr.t;
        } else {
            mat.KRTAB[m] = computed_conductivity(in, records[m], c.NTKR[m], c.ITABLE, m);
        }
        const ReadTable ph = read_pairs(in, c.NTPH[m], "the pressure-head table" + of_material(m));
        mat.PHTAB[m] = pressure_table(in, ph, m);
        mat.CAPTAB[m] = capacity_table(mat.PHTAB[m]);
        // The capacity check runs after the table is built, because overflow shows only in the
        // computed slopes.
        require_finite_capacity(in, mat.CAPTAB[m], ph, m);
    }
}

// Pairs are shown quantity first, moisture content second.
void echo_pairs(rec::OutChannel& u8, const PairTable& t) {
    // Five pairs go on each output line.
    static const rec::Layout kPairs = rec::parse_layout("1P 5(2E11.3, 2X)");
    std::vector<rec::Value> v;
    for (std::size_t j = 0; j < t.size(); ++j) {
        v.emplace_back(t.second[j]);
        v.emplace_back(t.first[j]);
    }
    rec::write(u8, kPairs, v);
}

void echo_table(rec::OutChannel& u8, const rec::Layout& title, int m, const PairTable& t) {
    rec::write(u8, title, {m});
    echo_pairs(u8, t);
}

void echo_tables(rec::OutChannel& u8, const Controls& c, const Materials& mat) {
    static const rec::Layout kKr = rec::parse_layout(
        R"(/ / " TABLE OF RELATIVE CONDUCTIVITY VERSUS MOISTURE CONTENT FOR MATERIAL" I3 /)");
    static const rec::Layout kIrmay =
        rec::parse_layout(R"(/ / " ****** Kr Are Caluculated By Irmay Type  ****** " /)");
    static const rec::Layout kHillel =
        rec::parse_layout(R"(/ / " ****** Kr Are Caluculated By Hillel Type  ****** " /)");
    static const rec::Layout kPh = rec::parse_layout(
        R"(/ / " TABLE OF PRESSURE HEAD VERSUS MOISTURE CONTENT FOR MATERIAL" I3 /)");
    static const rec::Layout kCap = rec::parse_layout(
        R"(/ / " TABLE OF SPECIFIC MOISTURE CAPACITY VERSUS MOISTURE CONTENT FOR MATERIAL" I3 /)");
    for (int m = 1; m <= c.NUMMAT; ++m) {
        rec::write(u8, kKr, {m});
        // The Irmay line goes with ITABLE 1 (S^FAN); the Hillel line goes with the exponential
        // branch that computed_conductivity takes for any other positive ITABLE.
        if (c.ITABLE == 1) rec::write(u8, kIrmay, std::span<const rec::Value>{});
        if (c.ITABLE != 0 && c.ITABLE != 1) rec::write(u8, kHillel, std::span<const rec::Value>{});
        echo_pairs(u8, mat.KRTAB[m]);
        echo_table(u8, kPh, m, mat.PHTAB[m]);
        echo_table(u8, kCap, m, mat.CAPTAB[m]);
    }
}

} // namespace

void read_materials(rec::InFile& in, const Controls& c, Materials& mat, rec::OutChannel& u8) {
    // One slot per material plus slot 0, which stays unused.
    const std::size_t n = c.NUMMAT + 1;
    mat.CONS1 = 1.0;
    // IFLOW 1 and 3 are the cases nodes.cpp treats as axisymmetric. In this file both constants
    // are only stored and echoed.
    mat.CONS2 = (c.IFLOW == 1 || c.IFLOW == 3) ? 0.159154943 : 1.0;
    for (auto* v : {&mat.KX, &mat.KZ, &mat.POROSITY, &mat.Ss, &mat.THR, &mat.FAN})
        v->assign(n, 0.0);
    mat.KRTAB.assign(n, PairTable{});
    mat.PHTAB.assign(n, PairTable{});
    mat.CAPTAB.assign(n, PairTable{});
    mat.file = in.name;
    mat.record_line.assign(n, 0);
    echo_header(u8, mat);
    // The records are held until every material record has been read, because all tables follow
    // them in the file.
    std::vector<rec::Fields> records(n);
    for (int m = 1; m <= c.NUMMAT; ++m) records[m] = read_material(in, m, c, mat, u8);
    // With ITABLE -1, no tables are read or echoed, and KRTAB, PHTAB and CAPTAB stay empty for
    // every material.
    if (c.ITABLE == -1) return;
    read_tables(in, c, records, mat);
    echo_tables(u8, c, mat);
}

} // namespace seep
