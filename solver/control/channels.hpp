#pragma once
// The files of a run, reached by their unit numbers: the console (standard
// output) and unit 20 (the console or a sink), the list file 8, POSTOUT.TXT
// on 22, the unnamed status and index files 110 and 56, the input data file 5,
// and the results file 10. The scratch files 2, 3 and 4 belong to the saved copies.
// The water-balance file beside the listing is reached by its name, not a unit.
#include "common/records/records.hpp"
#include "common/results/results_file.hpp"
#include "solver/results/balance_file.hpp"

#include <string>

namespace seep {

struct Channels {
    rec::OutChannel con;  // standard output: prompts and list-directed lines
    rec::OutChannel u20;  // console messages, or a sink when ICON is nonzero
    rec::OutChannel u8;   // output list file
    rec::OutChannel u22;  // POSTOUT.TXT
    rec::OutChannel u110; // fort.110, status lines
    rec::OutChannel u56;  // fort.56, index of the print-out steps
    rec::InFile u5;       // input data file
    results::Writer u10;  // results file
    BalanceFile balance;  // <listing stem>.balance.csv, named where the listing is opened
};

} // namespace seep
