#include "history/run.hpp"

#include "common/results/results_file.hpp"
#include "history/csv_files.hpp"
#include "history/dialogue.hpp"
#include "history/histories.hpp"
#include "history/selection.hpp"

namespace history {

int run_history(rec::InFile& console, rec::OutChannel& out) {
    results::Reader reader = results::open(ask_results_name(console, out));
    const results::Header model = results::read_header(reader);
    show_model(out, model);

    Selection sel;
    {
        rec::InFile file = rec::open_in(ask_selection_name(console, out));
        sel = read_selection(file, model.NUMNP, model.NUMEL);
    }
    // Nothing is written before the results file has been read, so a damaged
    // file leaves the histories of an earlier run as they were.
    const Histories h = collect(reader, model, sel);
    write_histories(sel, h);
    return 0;
}

} // namespace history
