/*
 * Computes the three pool requirements, BS, BD and IB, in stages and compares them with POOLR,
 * POOLD and POOLI. first_storage counts from the control records alone. second_storage adds
 * element words and, for a row store, row starts. column_storage and final_storage add the
 * equation-store words NWK. exceeds_pools is false for solvers marked unpooled. The message
 * helpers turn a short requirement into text that names each short pool and suggests --pools
 * values or file-list lines. write_pool_layout prints each array's start word as running sums of
 * the same sizes.
 */
#include "solver/control/storage.hpp"

#include "solver/linalg/band_store.hpp"
#include "solver/linalg/solver_table.hpp"

#include <algorithm>
#include <string>
#include <vector>

namespace seep {
namespace {

// The run's store holds compressed rows, whose addresses take pool words.
bool rows_store(const Controls& c) {
    return solver_entry(c.NSOLV).store == StoreKind::Rows;
}

long long at_least_one(long long v) {
    return std::max(v, 1LL);
}

// The counts behind the requirement; storage counts of 0 or less take one word.
struct Counts {
    long long NUMNP, NUMEL, NUMMAT, NINC, AMAX, BMAX;
    long long NINF1, NTINF1, NT1, NBH1, NNBH1, NTBH1, NBQ1, NNBQ1, NTBQ1, NSEEP, NNSF1;
};

Counts counts(const Controls& c) {
    Counts k{};
    k.NUMNP = c.NUMNP;
    k.NUMEL = c.NUMEL;
    k.NUMMAT = c.NUMMAT;
    // NINC is NUMNP when INCOR is 1, and one word otherwise.
    k.NINC = c.INCOR == 1 ? c.NUMNP : 1;
    k.AMAX = 1;
    k.BMAX = 1;
    // AMAX and BMAX are the longest NTKR and NTPH tables over materials 1..NUMMAT, read from index
    // 1. With ITABLE -1 or no materials, both stay 1.
    if (c.ITABLE != -1 && c.NUMMAT > 0) {
        k.AMAX = *std::max_element(c.NTKR.begin() + 1, c.NTKR.begin() + 1 + c.NUMMAT);
        k.BMAX = *std::max_element(c.NTPH.begin() + 1, c.NTPH.begin() + 1 + c.NUMMAT);
    }
    k.NINF1 = at_least_one(c.NINF);
    k.NTINF1 = at_least_one(c.NTINF);
    k.NT1 = at_least_one(c.NT);
    k.NBH1 = at_least_one(c.NBH);
    k.NNBH1 = at_least_one(c.NNBH);
    k.NTBH1 = at_least_one(c.NTBH);
    k.NBQ1 = at_least_one(c.NBQ);
    k.NNBQ1 = at_least_one(c.NNBQ);
    k.NTBQ1 = at_least_one(c.NTBQ);
    // NSEEP is the largest of NVAR, NSF and 1; for example, NVAR 0 and NSF 3 give 3.
    k.NSEEP = std::max({static_cast<long long>(c.NVAR), static_cast<long long>(c.NSF), 1LL});
    k.NNSF1 = at_least_one(c.NNSF);
    return k;
}

// Array sizes in pool order; their running sums are the start words.
std::vector<long long> real_arrays(const Counts& k) {
    // Eleven NUMNP arrays, four NUMEL arrays and five NINC arrays come first. The sizes in this
    // list add up to first_storage's BS minus 1, because start words begin at 1.
    std::vector<long long> a(11, k.NUMNP);
    a.insert(a.end(), 4, k.NUMEL);
    a.insert(a.end(), 5, k.NINC);
    a.push_back(2 * k.NUMMAT * k.AMAX);
    a.push_back(2 * k.NUMMAT * k.BMAX);
    a.push_back(2 * k.NUMMAT * k.BMAX);
    a.push_back(k.NINF1);
    a.push_back(k.NINF1);
    a.push_back(2 * k.NTINF1);
    a.push_back(k.NT1);
    a.push_back(k.NSEEP);
    a.push_back(2 * k.NBH1 * k.NTBH1);
    a.push_back(2 * k.NBQ1 * k.NTBQ1);
    return a;
}

std::vector<long long> integer_arrays(const Counts& k, const Controls& c, long long NWK) {
    // These sizes add up to first_storage's IB. With a row store, the two extra arrays are the
    // NUMNP+1 row starts and the NWK addresses, which second_storage and final_storage add.
    std::vector<long long> a{k.NUMNP, k.NUMNP, 5 * k.NUMEL, k.NUMEL, k.NINC, k.NINF1};
    a.push_back(2 * k.NSEEP);
    a.push_back(k.NNSF1 * k.NSEEP);
    a.push_back(2 * k.NBH1);
    a.push_back(k.NBH1 * k.NNBH1);
    a.push_back(2 * k.NBQ1);
    a.push_back(k.NBQ1 * k.NNBQ1);
    if (rows_store(c)) {
        a.push_back(k.NUMNP + 1);
        a.push_back(NWK);
    }
    return a;
}

// Each value is the 1-based start of its array; for example, sizes {3, 5, 2} give starts 1, 4 and
// 9 after the tag.
std::vector<rec::Value> start_words(const char* tag, const std::vector<long long>& sizes) {
    std::vector<rec::Value> v{tag};
    long long at = 1;
    for (long long n : sizes) {
        v.emplace_back(at);
        at += n;
    }
    return v;
}

} // namespace

Storage first_storage(const Controls& c) {
    const Counts k = counts(c);
    Storage s;
    s.BS = 1 + 11 * k.NUMNP + 4 * k.NUMEL + 5 * k.NINC + 2 * k.NUMMAT * k.AMAX +
           4 * k.NUMMAT * k.BMAX + 2 * k.NINF1 + 2 * k.NTINF1 + k.NT1 + k.NSEEP +
           2 * k.NBH1 * k.NTBH1 + 2 * k.NBQ1 * k.NTBQ1;
    s.BD = 0;
    s.IB = 2 * k.NUMNP + 6 * k.NUMEL + k.NINC + k.NINF1 + (2 + k.NNSF1) * k.NSEEP + 2 * k.NBH1 +
           k.NBH1 * k.NNBH1 + 2 * k.NBQ1 + k.NBQ1 * k.NNBQ1;
    return s;
}

Storage second_storage(const Controls& c, const Storage& first) {
    Storage s = first;
    // BD becomes two words per element, replacing the 0 set by first_storage.
    s.BD = 2LL * c.NUMEL;
    // A row store adds NUMNP+1 row-start words, and any other store adds a single word.
    s.IB = first.IB + (rows_store(c) ? c.NUMNP + 1LL : 1LL);
    return s;
}

Storage column_storage(const Storage& second, long long NWK) {
    Storage s = second;
    // Only IB grows here, by the NWK column addresses, and the caller checks the result before the
    // columns are filled.
    s.IB = second.IB + NWK;
    return s;
}

Storage final_storage(const Controls& c, const Storage& second, long long NWK) {
    Storage s = second;
    // R is NWK when INCOR is 1, and one word otherwise. For example, NWK 1000, NUMNP 100 and INCOR
    // 1 give BD = 1000+200+1000 = 2200, replacing second's 2*NUMEL.
    const long long R = c.INCOR == 1 ? NWK : 1;
    s.BD = NWK + 2LL * c.NUMNP + R;
    s.IB = second.IB + (rows_store(c) ? NWK : 1);
    return s;
}

void report_storage(Channels& ch, const Storage& s) {
    static const rec::Layout kReport = rec::parse_layout(
        R"(/ " *** STORAGE REQUIRD" " BS= " I8 " WORDS" " BD= " I10 / " WORDS" "  IB= " I8 ",WORDS" / /)");
    rec::write(ch.u20, kReport, {s.BS, s.BD, s.IB});
    rec::write(ch.u8, kReport, {s.BS, s.BD, s.IB});
}

bool exceeds_pools(const Controls& c, const Storage& s) {
    // The solvers that keep their work outside the pools are not bound by them.
    if (!solver_entry(c.NSOLV).pooled) return false;
    // Each pool is compared on its own, and a requirement equal to its pool still fits.
    return s.BS > c.POOLR || s.BD > c.POOLD || s.IB > c.POOLI;
}

void write_memory_over(Channels& ch) {
    static const rec::Layout kMemoryOver =
        rec::parse_layout(R"(/ / "///// ERROR ///// MEMORY OVER ////// ")");
    rec::write(ch.u20, kMemoryOver, {});
}

void write_pool_layout(Channels& ch, const Controls& c, long long NWK) {
    const Counts k = counts(c);
    const long long R = c.INCOR == 1 ? NWK : 1;
    rec::write_free(ch.u20, start_words("N", real_arrays(k)));
    rec::write_free(ch.u20, start_words("L", integer_arrays(k, c, NWK)));
    // The M line gives the starts of the equation store, the two NUMNP arrays and R, the same
    // terms final_storage puts into BD.
    rec::write_free(ch.u20, start_words("M", {NWK, k.NUMNP, k.NUMNP, R}));
}

void report_outside_storage(Channels& ch, const Controls& c, const EquationStore& eq,
                            SolverWork& work) {
    static const rec::Layout kLine =
        rec::parse_layout(R"(" *** STORAGE OUTSIDE THE POOLS, SOLVER " A " =" I12 " WORDS")");
    const SolverEntry& solver = solver_entry(c.NSOLV);
    // Only solvers that have an outside_words function produce this line.
    if (!solver.outside_words) return;
    const long long words = solver.outside_words(eq, work);
    rec::write(ch.u20, kLine, {solver.name, words});
    rec::write(ch.u8, kLine, {solver.name, words});
}

namespace {

constexpr const char* kPoolNames[3] = {"POOLR", "POOLD", "POOLI"};
constexpr const char* kNeedNames[3] = {"the model needs BS", "the equations need BD",
                                       "the integers need IB"};

std::array<long long, 3> words_of(const Storage& s) {
    return {s.BS, s.BD, s.IB};
}

std::string words(long long n) {
    return std::to_string(n) + " words";
}

// The lines of the file list that hold the short pools: "line 12" or "lines 12 and 14".
std::string list_lines(const std::array<long long, 3>& need, const PoolOrigin& o) {
    std::string s;
    int count = 0;
    for (int k = 0; k < 3; ++k) {
        if (need[k] <= o.size[k]) continue;
        if (count > 0) s += ", ";
        s += kPoolNames[k];
        s += " on line ";
        s += std::to_string(12 + k);
        ++count;
    }
    return s;
}

} // namespace

Storage band_solver_needs(const Controls& c, const Mesh& mesh) {
    // The stages are computed for a copy with NSOLV 0, with the final stage sized by band_words.
    // Each pool takes the largest of the three stages, because each stage is checked in turn.
    Controls band = c;
    band.NSOLV = 0;
    const Storage first = first_storage(band);
    const Storage second = second_storage(band, first);
    const Storage last = final_storage(band, second, band_words(mesh.NUMNP, mesh.MBAND));
    return {std::max({first.BS, second.BS, last.BS}), std::max({first.BD, second.BD, last.BD}),
            std::max({first.IB, second.IB, last.IB})};
}

std::string pool_shortage(const Storage& s, const std::array<long long, 3>& size) {
    const std::array<long long, 3> need = words_of(s);
    std::string out;
    // Each short pool adds a clause, separated by "; ", for example "the equations need BD =
    // 3000000 words of POOLD, which holds 2500000 words".
    for (int k = 0; k < 3; ++k)
        if (need[k] > size[k]) {
            if (!out.empty()) out += "; ";
            out += kNeedNames[k];
            out += " = " + words(need[k]) + " of ";
            out += kPoolNames[k];
            out += ", which holds " + words(size[k]);
        }
    return out;
}

std::string pool_advice(const Storage& need, const PoolOrigin& o) {
    const std::array<long long, 3> n = words_of(need);
    std::string values;
    for (int k = 0; k < 3; ++k) {
        if (k > 0) values += ",";
        // Each suggested value is the larger of need and size, so a pool that fits keeps its size.
        // For example, needs {10, 3000000, 5} with sizes {1500000, 2500000, 1500000} give --pools
        // 1500000,3000000,1500000.
        values += std::to_string(std::max(n[k], o.size[k]));
    }
    const std::string option = "--pools " + values;
    // Without a file list, or when --pools already gave the sizes, only the option is suggested;
    // otherwise the short file-list lines are named first.
    if (o.work_list.empty() || o.option)
        return "give " + option + " on the command line (POOLR,POOLD,POOLI in words)";
    return "raise " + list_lines(n, o) + " of the file list " + o.work_list +
           " (lines 12-14 hold POOLR, POOLD, POOLI), or give " + option;
}

std::string unpooled_solvers() {
    std::string names;
    std::vector<const char*> list;
    for (const SolverEntry& e : solver_entries())
        if (!e.pooled) list.push_back(e.name);
    // Names are joined with commas and with " and " before the last, so a, b and c give "a, b and
    // c"; one name stands alone, and none gives an empty string.
    for (std::size_t k = 0; k < list.size(); ++k) {
        if (k > 0) names += k + 1 == list.size() ? " and " : ", ";
        names += list[k];
    }
    return names;
}

} // namespace seep
