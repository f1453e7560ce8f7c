// Input data files with one damaged field: a letter or a decimal comma in a
// number, a blank where a value is needed, a number out of range. The solver
// names the file, line and columns with status 2 (node-number errors after
// their own node-number message), never crashes, hangs or runs on.
#include "tests/robustness/garble.hpp"
#include "tests/robustness/robust_support.hpp"

#include <gtest/gtest.h>

#include <cstdlib>

namespace robust {
namespace {

// Status 2 with `at` (and `why`, when given) in the error report.
std::string check_rejected(const SolverRun& r, const std::string& at, const std::string& why) {
    if (std::string d = disorder(r.o); !d.empty()) return d;
    if (r.o.status != 2 || r.o.err.find(at) == std::string::npos ||
        (!why.empty() && r.o.err.find(why) == std::string::npos))
        return "expected status 2 with \"" + at + "\" and \"" + why + "\"; " + describe(r.o);
    if (r.status_file.find("NOMARL") != std::string::npos)
        return "a rejected file left the normal status line in fort.110";
    return {};
}

// Every numeric field of every line of the own models, one at a time: a
// letter in its last column, and for the first field of a line a decimal
// comma ("1,5"), are reported at that field.
TEST(InputGarbling, ALetterOrADecimalCommaInAnyFieldIsReportedAtThatField) {
    for (const Model& m : {plane_model(), well_model()}) {
        const std::vector<std::string> lines = lines_of(m.text());
        struct Job {
            FieldPlace p;
            std::string text;
        };
        std::vector<Job> jobs;
        for (std::size_t i = 1; i < m.lines.size(); ++i) {
            const LineInfo& info = m.lines[i];
            std::size_t nth = 0;
            for (std::size_t j = 0; j < i; ++j) nth += m.lines[j].group == info.group;
            // A line laid out like the one before it in its group only has its
            // first field damaged: the others were damaged on that line.
            const bool repeat = nth > 0 && m.lines[i - 1].group == info.group &&
                                m.lines[i - 1].layout == info.layout;
            const int fields = info.layout == "free" || repeat
                                   ? 1
                                   : static_cast<int>(field_columns(info.layout).size());
            for (int f = 0; f < fields; ++f) {
                const FieldPlace p = place_of(m, info.group, nth, f);
                if (p.free_index > 0) {
                    jobs.push_back({p, with_field(lines, p, "1X")});
                } else {
                    jobs.push_back({p, with_char(lines, p.line, p.last, 'X')});
                }
                // In a free-form record a comma separates values.
                if (f == 0 && p.free_index == 0) jobs.push_back({p, with_field(lines, p, "1,5")});
            }
        }
        const std::vector<std::string> bad = run_parallel(jobs.size(), [&](std::size_t k) {
            const SolverRun r = solve(jobs[k].text, "letter");
            std::string why = check_rejected(r, named_at(jobs[k].p), "is not a number");
            return why.empty() ? why : m.lines[jobs[k].p.line].group + ": " + why;
        });
        for (const std::string& b : bad) ADD_FAILURE() << m.name << " model: " << b;
    }
}

// Columns (first, last) of the first value on a line; (0, 0) when the line
// holds no digit.
std::pair<int, int> first_value(const std::string& line) {
    const std::size_t d = line.find_first_of("0123456789");
    if (d == std::string::npos) return {0, 0};
    std::size_t a = d, b = d;
    while (a > 0 && line[a - 1] != ' ' && line[a - 1] != ',') --a;
    while (b + 1 < line.size() && line[b + 1] != ' ' && line[b + 1] != ',' && line[b + 1] != '\n')
        ++b;
    return {static_cast<int>(a) + 1, static_cast<int>(b) + 1};
}

// Status 2 naming line `line` with "is not a number" and, where the report
// gives columns, columns that hold column `col`.
std::string check_bad_number(const SolverRun& r, std::size_t line, int col) {
    const std::string at = "IN.DAT line " + std::to_string(line);
    if (std::string d = disorder(r.o); !d.empty()) return d;
    const std::size_t p = r.o.err.find(at);
    if (r.o.status != 2 || p == std::string::npos ||
        r.o.err.find("is not a number") == std::string::npos)
        return "expected status 2 with \"" + at + "\" and \"is not a number\"; " + describe(r.o);
    const std::size_t c = r.o.err.find("columns ", p);
    if (c != std::string::npos) {
        const int first = std::atoi(r.o.err.c_str() + c + 8);
        const int last = std::atoi(r.o.err.c_str() + r.o.err.find('-', c) + 1);
        if (col < first || col > last)
            return "column " + std::to_string(col) + " damaged, columns " + std::to_string(first) +
                   "-" + std::to_string(last) + " reported";
    }
    return {};
}

// The examples, sampled: every field of control records 2 to 6 (of the first
// example), and the
// first value of lines spread through the file (the last lines, read only
// after the analysis, when a whole run is quick). A letter there, or a
// decimal comma, is reported at its line and columns; a column the run never
// reads leaves the run as it was.
TEST(InputGarbling, ExamplesReportADamagedNumberAtItsLineAndColumns) {
    if (examples().empty()) GTEST_SKIP() << "no examples/*/*.DAT";
    const char* control[] = {"2I10,8I5", "3I5,F10.0,I5", "5I10", "6I5", "14I5"};
    for (const Example& ex : examples()) {
        if (!ex.usable) continue;
        const std::vector<std::string> lines = lines_of(ex.text);
        struct Job {
            std::size_t line;
            int col;
            std::string text;
        };
        std::vector<Job> jobs;
        // The control records are laid out alike in every file: the first
        // example stands for all.
        for (std::size_t i = 1; i <= 5 && i < lines.size() && &ex == &examples().front(); ++i)
            for (const auto& [a, b] : field_columns(control[i - 1]))
                jobs.push_back({i, b, with_char(lines, i, b, 'X')});
        const std::size_t L = lines.size(), spread = 12;
        const std::size_t late = ex.seconds < 1.0 ? 4 : 0;
        for (std::size_t k = 0; k < spread + late; ++k) {
            const std::size_t i =
                k < spread ? 6 + k * (L - 6) / (spread + 6) : L - (k - spread) - 1;
            const auto [a, b] = first_value(lines[i]);
            if (i < 6 || b == 0) continue;
            jobs.push_back({i, b, with_char(lines, i, b, 'X')});
            if (b >= 3) {
                std::vector<std::string> comma = lines;
                comma[i].replace(b - 3, 3, "1,5");
                jobs.push_back({i, b, first_lines(comma, comma.size())});
            }
        }
        const std::vector<std::string> bad = run_parallel(jobs.size(), [&](std::size_t k) {
            const SolverRun r = solve(jobs[k].text, "exgarble", ex.work_list);
            const std::string why = check_bad_number(r, jobs[k].line + 1, jobs[k].col);
            // A column the run never reads leaves the run as it was.
            if (why.empty() || same_run(r, ex.full)) return std::string();
            return "line " + std::to_string(jobs[k].line + 1) + ": " + why;
        });
        for (const std::string& b : bad) ADD_FAILURE() << ex.path << ": " << b;
    }
}

// A damaged field with the end it must produce.
struct Case {
    std::string name;
    bool well; // the well model, else the plane model
    std::string group;
    std::size_t nth;
    int field;
    std::string text; // "" blanks the field
    std::string why;  // in the error report; reported at the field itself
    int at = 0;       // the report names field `at` of the same line instead (when > 0: 1-based)
};

std::vector<Case> required_and_range_cases() {
    return {
        // blank where a value is needed
        {"NUMNP blank", false, "control record 2", 0, 0, "", "NUMNP = blank is below 1"},
        {"NUMEL blank", false, "control record 2", 0, 1, "", "NUMEL = blank is below 1"},
        {"NTKR blank", false, "material-table sizes", 0, 0, "", "NTKR of material 1 = blank"},
        {"element number blank", false, "element records", 0, 0, "", "element number = blank"},
        {"first element without corners", false, "element records", 0, 1, "",
         "the first element record has no corners"},
        {"corner 2 blank", false, "element records", 1, 2, "", "becomes node 0, below 1"},
        {"seepage face node blank", false, "seepage faces", 0, 0, "",
         "node number of seepage face 1 = blank"},
        {"factor node blank", false, "infiltration factors", 0, 0, "",
         "node number of the infiltration factor = blank"},
        {"head boundary node blank", false, "head boundary", 1, 0, "",
         "node number of head boundary 1 = blank"},
        {"POROSITY blank", false, "material record", 0, 2, "", "POROSITY blank of material 1"},
        {"DT blank", false, "time record", 0, 0, "", "DT = blank"},
        {"DTMAX blank", false, "time record", 0, 1, "", "DTMAX = blank"},
        {"DMUL blank", false, "time record", 0, 2, "", "DMUL = blank"},
        {"TMAX blank", false, "time record", 0, 3, "", "TMAX = blank"},
        {"block A node blank", false, "block A", 2, 0, "", "node number = blank"},
        {"block B node blank", false, "block B", 1, 0, "", "node number = blank"},
        {"block B element blank", false, "block B", 4, 0, "", "element number = blank"},
        {"block B DT blank", false, "block B", 5, 0, "", "DT = blank"},
        {"block B DMUL blank", false, "block B", 5, 2, "", "DMUL = blank"},
        {"well radius blank", true, "well data", 0, 0, "", "radius of the well RW blank"},
        {"well node blank", true, "well node lists", 0, 0, "",
         "node of the first well list = blank"},
        // numbers out of range
        {"NUMMAT 100", false, "control record 2", 0, 4, "100", "NUMMAT = 100 is outside 0..99"},
        {"NUMNP too large for an integer", false, "control record 2", 0, 0, "9999999999",
         "is out of range"},
        {"NWL1 600", false, "control record 4", 0, 0, "600", "NWL1 = 600 is outside 0..599"},
        {"IWBOT beyond NUMNP", true, "control record 4", 0, 1, "99", "IWBOT = 99 is outside 1..20"},
        {"INCOR 2", false, "control record 6", 0, 8, "2", "INCOR = 2 must be 0 or 1"},
        {"NSOLV 4", false, "control record 6", 0, 12, "4", "NSOLV = 4 must be 0 (band)"},
        {"NT negative", false, "control record 6", 0, 1, "-2", "NT = -2 is negative"},
        {"computed table with 2 rows", true, "material-table sizes", 0, 0, "2",
         "NTKR of material 1 = 2 is below 3"},
        {"element number beyond NUMEL", false, "element records", 0, 0, "13",
         "element number = 13 is outside 1..12"},
        {"free-form element number beyond NUMEL", true, "element records", 2, 0, "13",
         "element number = 13 is outside 1..12"},
        {"material above NUMMAT", false, "element records", 0, 5, "3",
         "material number = 3 is above NUMMAT = 2"},
        {"seepage face node beyond NUMNP", false, "seepage faces", 0, 0, "21",
         "seepage face 1 = 21 is outside 1..20"},
        {"infiltration node beyond NUMNP", false, "infiltration nodes", 0, 1, "21",
         "infiltration node = 21 is above NUMNP = 20"},
        {"head boundary with more nodes than NNBH", false, "head boundary", 0, 0, "3",
         "node count of head boundary 1 = 3 is above NNBH = 2"},
        {"head table longer than NTBH", false, "head boundary", 2, 0, "3",
         "table length of head boundary 1 = 3 is above NTBH = 2"},
        {"discharge boundary node beyond NUMNP", false, "discharge boundary", 1, 0, "21",
         "discharge-rate boundary 1 = 21 is outside 1..20"},
        {"well list node beyond NUMNP", true, "well node lists", 0, 1, "21",
         "node of the second well list = 21 is outside 1..20"},
        {"print-out times out of order", false, "print-out times", 0, 0, "20.",
         "print-out time 10. is earlier than the one before it", 2},
        {"head table times out of order", false, "head boundary", 3, 0, "200.",
         "is earlier than the one before it", 3},
        {"DT beyond the largest real", false, "time record", 0, 0, "1E999", "is out of range"},
        {"block A faces beyond NSEEP", false, "block A", 0, 1, "3",
         "new number of seepage faces NSF = 3 is outside 0..2"},
        {"block A node beyond NUMNP", false, "block A", 2, 0, "21", "node number = 21"},
        {"block B element beyond NUMEL", false, "block B", 4, 0, "13", "element number = 13"},
        {"block B material above NUMMAT", false, "block B", 4, 1, "3",
         "material number = 3 is above NUMMAT = 2"},
    };
}

TEST(InputGarbling, RequiredBlankAndOutOfRangeFieldsAreRejectedAtTheirField) {
    const Model plane = plane_model(), well = well_model();
    const std::vector<std::string> plane_lines = lines_of(plane.text()),
                                   well_lines = lines_of(well.text());
    const std::vector<Case> cases = required_and_range_cases();
    const std::vector<std::string> bad = run_parallel(cases.size(), [&](std::size_t k) {
        const Case& c = cases[k];
        const Model& m = c.well ? well : plane;
        const FieldPlace p = place_of(m, c.group, c.nth, c.field);
        const SolverRun r = solve(with_field(c.well ? well_lines : plane_lines, p, c.text), "req");
        const FieldPlace shown = c.at > 0 ? place_of(m, c.group, c.nth, c.at - 1) : p;
        std::string why = check_rejected(r, named_at(shown), c.why);
        return why.empty() ? why : c.name + ": " + why;
    });
    for (const std::string& b : bad) ADD_FAILURE() << b;
}

// Node numbers that break the order of the node records end the run through
// the node-number message, the error status line and the termination banner,
// and then as every other input error: status 2 and the file, line and
// columns of the record.
TEST(InputGarbling, NodeNumberErrorsEndThroughTheNodeNumberMessage) {
    const Model m = plane_model();
    const std::vector<std::string> lines = lines_of(m.text());
    struct NodeCase {
        std::size_t nth;
        std::string text;
        std::string n; // as the message shows it
    };
    const std::vector<NodeCase> cases = {
        {0, "", "0"}, {0, "2", "2"}, {0, "21", "21"}, {3, "1", "1"}, {3, "-5", "-5"}};
    const std::vector<std::string> bad = run_parallel(cases.size(), [&](std::size_t k) {
        const FieldPlace p = place_of(m, "node records", cases[k].nth, 0);
        const SolverRun r = solve(with_field(lines, p, cases[k].text), "npin");
        const std::string msg = " ERROR IN NPIN AT N=" + e2e::I(std::atoi(cases[k].n.c_str()), 10);
        if (std::string d = disorder(r.o); !d.empty()) return d;
        // The console and the listing keep every line they had, the banner too.
        if (r.o.out.find(msg) == std::string::npos ||
            r.o.out.find("<<<<<<<< NODAL POINT INFORMATION ERROR >>>>>>>>>") == std::string::npos ||
            r.o.out.find(kBanner) == std::string::npos ||
            r.listing.find(kBanner) == std::string::npos)
            return "node " + cases[k].n + ": expected \"" + msg + "\"; " + describe(r.o);
        if (std::string why = check_rejected(r, named_at(p), "node"); !why.empty())
            return "node " + cases[k].n + ": " + why;
        if (r.status_file != "ERROR, 0.0  ,0  \n")
            return "node " + cases[k].n + ": fort.110 holds \"" + r.status_file + "\"";
        if (!r.results.empty()) return "node " + cases[k].n + ": a results file was written";
        return std::string();
    });
    for (const std::string& b : bad) ADD_FAILURE() << b;
}

// A corner number far beyond NUMNP would widen the band beyond any pool: it
// is refused at its field before the band is sized.
TEST(InputGarbling, ACornerFarBeyondNumnpIsRefusedAtItsField) {
    const Model m = plane_model();
    const FieldPlace p = place_of(m, "element records", 1, 2);
    const SolverRun r = solve(with_field(lines_of(m.text()), p, "2000000000"), "band");
    EXPECT_EQ(check_rejected(r, named_at(p), "= 2000000000 is above NUMNP = 20"), "");
    EXPECT_EQ(r.o.out.find("MEMORY OVER"), std::string::npos) << describe(r.o);
}

} // namespace
} // namespace robust
