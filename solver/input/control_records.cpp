/*
 * Reads the title, control records 2 to 6, the per-material table sizes and the time record into
 * Controls, checking fields as they are taken. read_control_records must run first: read_record4
 * checks well nodes against NUMNP from record 2, read_table_sizes sizes its read from NUMMAT and
 * switches on ITABLE, and read_time_record uses NUMNP, NT and KSTAGE. Each record reader returns
 * its fields so that check_control_values can apply the range checks that depend on switches of
 * other records once all five are in.
 */
#include "solver/input/control_records.hpp"

#include "solver/input/control_ranges.hpp"
#include "solver/input/input_checks.hpp"
#include "solver/input/value_ranges.hpp"

#include <algorithm>

namespace seep {

namespace {

// The well lists live in fixed tables of the well update.
constexpr int kMaxWellList = 599;
// Bounds NUMMAT to 0..99 in read_record2; materials are then indexed 1..NUMMAT in NTKR and NTPH.
constexpr int kMaxMaterials = 99;

void read_title(rec::InFile& in, Controls& c) {
    static const rec::Layout kTitle = rec::parse_layout("20A4");
    rec::Fields f = rec::read(in, kTitle);
    c.TITLE.clear();
    for (std::size_t k = 0; k < f.size(); ++k) c.TITLE += f.s(k);
    // Pads a short title with blanks or cuts a longer one, so TITLE is 80 characters however many
    // characters the 20 fields held.
    c.TITLE.resize(80, ' ');
}

rec::Fields read_record2(rec::InFile& in, Controls& c) {
    static const rec::Layout kRecord2 = rec::parse_layout("2I10, 8I5");
    rec::Fields f = rec::read(in, kRecord2, 10);
    // NUMNP and NUMEL size the node and element arrays, so they must be at least 1 before their
    // range-table checks run.
    require_at_least(in, f[0], 1, "NUMNP");
    require_at_least(in, f[1], 1, "NUMEL");
    require_value(in, f[0], "NUMNP");
    require_value(in, f[1], "NUMEL");
    require_in_range(in, f[4], 0, kMaxMaterials, "NUMMAT", "at most 99 materials");
    require_count(in, f[9], "NSF");
    c.NUMNP = f.i(0);
    c.NUMEL = f.i(1);
    c.IFLOW = c.IFLOW_READ = f.i(2);
    c.ICONF = f.i(3);
    c.NUMMAT = f.i(4);
    c.IHEAD = f.i(5);
    c.ITABLE = f.i(6);
    c.ITMAX = f.i(7);
    c.ITHETA = f.i(8);
    c.NSF = f.i(9);
    return f;
}

rec::Fields read_record3(rec::InFile& in, Controls& c) {
    static const rec::Layout kRecord3 = rec::parse_layout("3I5, F10.0, I5");
    // Five fields, matching the five items of the layout: three counts, OMEGA and IPCGDB.
    rec::Fields f = rec::read(in, kRecord3, 5);
    require_count(in, f[0], "NBH");
    c.NBH = f.i(0);
    c.NNBH = f.i(1);
    c.NTBH = f.i(2);
    c.OMEGA = f.r(3);
    c.IPCGDB = f.i(4);
    return f;
}

rec::Fields read_record4(rec::InFile& in, Controls& c) {
    static const rec::Layout kRecord4 = rec::parse_layout("7I10");
    rec::Fields f = rec::read(in, kRecord4, 5);
    require_in_range(in, f[0], 0, kMaxWellList, "NWL1", "at most 599 well nodes");
    require_in_range(in, f[3], 0, kMaxWellList, "NWL2", "at most 599 well nodes");
    // IWBOT and IWTOP are checked only when a well exists. IWTOP may run from IWBOT to NUMNP, so
    // the top is never below the bottom: with IWBOT 12 and NUMNP 400, IWTOP must lie in 12..400.
    if (f.i(0) > 0) {
        require_node(in, f[1], c.NUMNP, "bottom node of the well IWBOT");
        require_in_range(in, f[2], f.i(1), c.NUMNP, "top node of the well IWTOP",
                         "from IWBOT to NUMNP");
    }
    c.NWL1 = f.i(0);
    c.IWBOT = f.i(1);
    c.IWTOP = f.i(2);
    c.NWL2 = f.i(3);
    return f;
}

rec::Fields read_record5(rec::InFile& in, Controls& c) {
    static const rec::Layout kRecord5 = rec::parse_layout("14I5");
    // Field 7 (columns 31-35) is past the six items of the record's layout and
    // blank in every older file: it carries the storage form, read as a switch.
    // Field 8 (columns 36-40), as blank, carries the Picard acceleration depth.
    rec::Fields f = rec::read(in, kRecord5, 8);
    require_count(in, f[0], "NINF");
    require_count(in, f[1], "NTINF");
    require_count(in, f[2], "NBQ");
    require_switch(in, f[6], "storage form");
    require_value(in, f[7], "Picard acceleration depth");
    c.NINF = f.i(0);
    c.NTINF = f.i(1);
    c.NBQ = f.i(2);
    c.NNBQ = f.i(3);
    c.NTBQ = f.i(4);
    c.IFAC = f.i(5);
    c.storage_form = f.i(6);
    c.picard_depth = f.i(7);
    return f;
}

rec::Fields read_record6(rec::InFile& in, Controls& c) {
    static const rec::Layout kRecord6 = rec::parse_layout("14I5");
    rec::Fields f = rec::read(in, kRecord6, 14);
    require_count(in, f[1], "NT");
    require_switch(in, f[8], "INCOR");
    require_switch(in, f[10], "IELFMT");
    require_switch(in, f[11], "INPFMT");
    require_solver(in, f[12]);
    // A value of 0 or below takes the default: NRECUL becomes 3 and, below, ITMAX0 becomes 20.
    c.NRECUL = f.i(0) <= 0 ? 3 : f.i(0);
    c.NT = f.i(1);
    c.ITMAX0 = f.i(2) <= 0 ? 20 : f.i(2);
    c.KSTAGE = f.i(3);
    c.NVAR = f.i(4);
    c.NNSF = f.i(5);
    c.VELC = f.i(6);
    c.IMESH = f.i(7);
    c.INCOR = f.i(8);
    c.ITYPE = f.i(9);
    c.IELFMT = f.i(10);
    c.INPFMT = f.i(11);
    c.NSOLV = f.i(12);
    c.ICON = f.i(13);
    return f;
}

} // namespace

// The order matters: record 4 reads NUMNP stored by record 2, and check_control_values runs last
// because the OMEGA check depends on KSTAGE from record 6 and the IFAC check on NINF from record
// 5.
void read_control_records(rec::InFile& in, Controls& c) {
    read_title(in, c);
    ControlFields f;
    f.record2 = read_record2(in, c);
    f.record3 = read_record3(in, c);
    f.record4 = read_record4(in, c);
    f.record5 = read_record5(in, c);
    f.record6 = read_record6(in, c);
    check_control_values(in, f, c);
}

void read_table_sizes(rec::InFile& in, Controls& c) {
    static const rec::Layout kSizes = rec::parse_layout("14I5");
    // Index 0 is unused and every material starts at 1, so with ITABLE = -1 the early return
    // leaves 1 for each material and no record is read.
    c.NTKR.assign(c.NUMMAT + 1, 1);
    c.NTPH.assign(c.NUMMAT + 1, 1);
    if (c.ITABLE == -1) return;
    rec::Fields f = rec::read(in, kSizes, 2 * static_cast<std::size_t>(c.NUMMAT));
    // A computed conductivity table spreads its rows from THR to POROSITY
    // after the (0, 0) row and needs at least two intervals for that.
    const int least_kr = c.ITABLE >= 1 ? 3 : 1;
    for (int m = 1; m <= c.NUMMAT; ++m) {
        // Material m owns fields 2(m-1) and 2(m-1)+1: material 3 takes its NTKR from field 4 and
        // its NTPH from field 5.
        const rec::Field& kr = f[2 * (m - 1)];
        const rec::Field& ph = f[2 * (m - 1) + 1];
        require_at_least(in, kr, least_kr, "NTKR of material " + std::to_string(m));
        require_at_least(in, ph, 1, "NTPH of material " + std::to_string(m));
        c.NTKR[m] = kr.i;
        c.NTPH[m] = ph.i;
    }
}

namespace {

// In a run with nonsteady steps a step of 0 never moves time on, and a TMAX
// below the first step's end sends the time advance backwards.
void check_time_control(const rec::InFile& in, const rec::Fields& f) {
    const char* names[] = {"DT", "DTMAX", "DMUL"};
    // Written as !(x > 0.0) so that a NaN, for which every comparison is false, is rejected as
    // well as 0 and negatives.
    for (std::size_t k = 0; k < 3; ++k)
        if (!(f.r(k) > 0.0))
            rec::reject(in, f[k],
                        std::string(names[k]) + " = " + shown(f[k]) +
                            " must be above 0 in a run with nonsteady steps");
    // TMAX equal to DT passes; DT 0.5 with TMAX 0.2 is rejected.
    if (!(f.r(3) >= f.r(0)))
        rec::reject(in, f[3],
                    "TMAX = " + shown(f[3]) + " is below DT = " + shown(f[0]) +
                        ": the first nonsteady step would end beyond the final time");
}

} // namespace

void take_time_control(const rec::InFile& in, const rec::Fields& f, Controls& c) {
    if (c.KSTAGE != 1) check_time_control(in, f); // steady runs never use it
    check_time_values(in, f, c);
    c.DT = f.r(0);
    c.DTMAX = f.r(1);
    c.DMUL = f.r(2);
    c.TMAX = f.r(3);
    c.TOL = f.r(4);
}

void read_time_record(rec::InFile& in, Controls& c, rec::OutChannel& con) {
    // DT, DTMAX, DMUL, TMAX, TOL, PCGTOL and the PCGFAC factor, seven fields in all.
    static const rec::Layout kTime = rec::parse_layout("6F10.0, I5");
    static const rec::Layout kTimes = rec::parse_layout("7F10.0");
    rec::Fields f = rec::read(in, kTime, 7);
    take_time_control(in, f, c);
    // A PCGTOL of 0 or below takes the default 1.0E-8.
    c.PCGTOL = f.r(5) <= 0.0 ? 1.0E-8 : f.r(5);
    const long long factor = f.l(6) <= 0 ? 5 : f.l(6);
    // The product is formed in long long so that a large factor times NUMNP does not overflow int;
    // with the default factor 5 and NUMNP 10000, PCGFAC is 50000.
    c.PCGFAC = factor * c.NUMNP;
    // Resets TPRINT to its unused index 0 alone, so with NT at 0 or below the run has no print-out
    // times and the times record is not read.
    c.TPRINT.assign(1, 0.0);
    if (c.NT <= 0) return;
    rec::write_free(con, {"NT", c.NT});
    rec::Fields t = rec::read(in, kTimes, static_cast<std::size_t>(c.NT));
    // NT + 1 entries so that the times fill TPRINT[1..NT].
    c.TPRINT.resize(c.NT + 1);
    for (int k = 1; k <= c.NT; ++k) {
        // The time advance searches the print-out times as a sorted list.
        if (k > 1 && t.r(k - 1) < t.r(k - 2))
            rec::reject(in, t[k - 1],
                        "print-out time " + shown(t[k - 1]) + " is earlier than the one before it");
        c.TPRINT[k] = t.r(k - 1);
    }
}

} // namespace seep
