/*
 * Warns once per boundary when a step looks up a head or discharge table past its last time. The
 * same check runs over the head list and the discharge list. Each list is paired with its own flag
 * vector in TableEnds, which persists between calls, so a table that has already been named stays
 * silent.
 */
#include "solver/control/table_ends.hpp"

#include <cstdio>
#include <string>

namespace seep {

namespace {

std::string number(double v) {
    char text[32];
    std::snprintf(text, sizeof text, "%.6g", v);
    return text;
}

struct TableSet {
    const std::vector<TableBoundary>& tables;
    std::vector<bool>& named;
    const char* what;
};

void name_past_end(Channels& ch, const TableSet& set, double t) {
    // The flags grow to the table count on the first call, so a fresh TableEnds needs no sizing.
    // resize keeps the flags already set.
    set.named.resize(set.tables.size(), false);
    for (std::size_t b = 0; b < set.tables.size(); ++b) {
        const PairTable& table = set.tables[b].table;
        // Tables of fewer than two rows are skipped. A lookup exactly at the last time is not past
        // the end.
        if (table.size() < 2 || set.named[b] || t <= table.first.back()) continue;
        set.named[b] = true;
        const std::string note = std::string("the ") + set.what + " table of boundary " +
                                 std::to_string(b + 1) + " ends at time " +
                                 number(table.first.back()) + " but is looked up at time " +
                                 number(t) + ": its last two rows are extrapolated";
        std::fprintf(stderr, "seepage_solver: warning: %s\n", note.c_str());
        rec::write_raw(ch.u8, " ***** WARNING: " + note + "\n");
    }
}

} // namespace

void name_tables_past_their_end(Channels& ch, const Boundaries& bounds, double t,
                                TableEnds& named) {
    name_past_end(ch, {bounds.HEADB, named.head_named, "head"}, t);
    name_past_end(ch, {bounds.FLUXB, named.flux_named, "discharge"}, t);
}

} // namespace seep
