#pragma once
// The water-balance file beside the listing, <listing stem>.balance.csv: a
// header line naming the columns, then one row per completed step: a
// nonsteady step's volumes and their sums over the stage, a steady step's
// rates.
#include "solver/results/group_budgets.hpp"
#include "solver/results/water_balance.hpp"

#include <fstream>
#include <string>

namespace seep {

// The balance file that belongs to a listing: its name with the extension
// replaced ("COLUMN.PRN" -> "COLUMN.balance.csv").
std::string balance_file_name(const std::string& listing);

struct BalanceFile {
    std::string path; // empty: no balance file is written
    std::ofstream out;
    GroupBudgets groups; // named boundary groups; their columns follow the others
};

// Where a row stands in the run.
struct BalanceRow {
    int stage = 0, step = 0;
    double time = 0.0, dt = 0.0;
};

// The header line (without its line end), without the group columns.
std::string balance_header();

// The terms of a row: the step's, and the stage's sums.
struct RowTerms {
    const BalanceTerms& step;
    const BalanceTerms& stage;
};

// Writes one row: where it stands, the step's terms, the stage's sums. The
// file is created with its header by the first row and flushed after every
// row, so that a run that stops later keeps what it wrote. Returns false when
// the file cannot be written.
bool write_balance_row(BalanceFile& file, const BalanceRow& row, const RowTerms& terms);

} // namespace seep
