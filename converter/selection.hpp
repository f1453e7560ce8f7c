#pragma once
// Which step triples of the results file the chosen target converts.
namespace conv {

// NSEL < 0: every step; NSEL = n: every triple numbered n; NSEL = 0: every
// steady triple (numbered 0) and the last triple of the file.
bool step_selected(int NSEL, int ISTEP, bool last_triple);

} // namespace conv
