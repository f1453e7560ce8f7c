/*
 * Writes the water-balance CSV. term_names and balance_header build the column names, while number
 * and term_values format the values in the same order. write_balance_row opens the file on its
 * first row, then writes the row's position, the step's terms, the stage's terms and the group
 * flows for step and stage. The header and the rows must list the kinds and totals in the same
 * order, or the columns stop lining up.
 */
#include "solver/results/balance_file.hpp"

#include "common/vocabulary/output_files.hpp"

#include <cstdio>
#include <filesystem>

namespace seep {

namespace {

constexpr const char* kKinds[kBoundaryKinds] = {"head", "flux", "surface", "seepage", "well"};

// Each of the five kinds gets an _in and an _out column, followed by the five totals. term_values
// walks t.flow in the same order, so kKinds must follow the order of BalanceTerms::flow.
std::string term_names(const std::string& prefix) {
    std::string s;
    for (const char* k : kKinds) s += "," + prefix + k + "_in," + prefix + k + "_out";
    for (const char* t :
         {"inflow", "outflow", "storage_change", "balance_error", "relative_error_percent"})
        s += "," + prefix + t;
    return s;
}

// Thirteen significant digits: enough for sums checked against each other.
std::string number(double v) {
    char buf[40];
    // The leading comma belongs to the value, so the pieces of a row are joined without separators
    // and the first value follows the step number directly.
    std::snprintf(buf, sizeof buf, ",%.12e", v);
    return buf;
}

std::string term_values(const BalanceTerms& t) {
    std::string s;
    for (const Flow& f : t.flow) s += number(f.in) + number(f.out);
    for (double v : {t.inflow(), t.outflow(), t.storage, t.error(), t.relative_error_percent()})
        s += number(v);
    return s;
}

} // namespace

std::string balance_file_name(const std::string& listing) {
    return std::filesystem::path(listing)
        .replace_extension(vocabulary::output_files::balance)
        .string();
}

std::string balance_header() {
    return "stage,step,time,dt" + term_names("") + term_names("cum_");
}

bool write_balance_row(BalanceFile& file, const BalanceRow& row, const RowTerms& terms) {
    // An empty path switches the file off and counts as success, so callers need no separate test.
    if (file.path.empty()) return true;
    if (!file.out.is_open()) {
        file.out.open(file.path, std::ios::binary | std::ios::trunc);
        if (!file.out) return false;
        // The header is written only once, when the file is created; the group columns come after
        // the columns of the boundary kinds.
        file.out << balance_header() << group_header(file.groups) << '\n';
    }
    file.out << row.stage << ',' << row.step << number(row.time) << number(row.dt)
             << term_values(terms.step) << term_values(terms.stage);
    for (const std::vector<Flow>* flows : {&file.groups.step, &file.groups.stage})
        for (const Flow& f : *flows) file.out << number(f.in) << number(f.out);
    file.out << '\n';
    file.out.flush();
    return static_cast<bool>(file.out);
}

} // namespace seep
