#pragma once
// result_converter: the dialogue, the step loop and the end of the run.
#include "common/records/records.hpp"
#include "common/results/results_file.hpp"
#include "converter/averaging.hpp"
#include "converter/femap.hpp"
#include "converter/interp.hpp"
#include "converter/microavs.hpp"

namespace conv {

// Target numbers after the menu mapping.
enum Trans { kRestart = 1, kTecplot = 2, kFemap = 4, kMicroAvs = 5, kPlotiq = 6, kInterp = 7 };

// Menu answer 1 or 2 stays, 3 and above move up by one.
int menu_to_itrans(int answer);

// The chosen target with everything it keeps between steps.
struct Target {
    int ITRANS = 0;
    int IHEAD = 0;
    rec::OutChannel out;
    NodeVelocity nv;
    FemapState femap;
    AvsState avs;
    Points points;
};

// Work done once before the step question (FEMAP model, AVS.tmp, points).
void setup_target(Target& t, const results::Header& h, rec::InFile& console, rec::OutChannel& con);
// Reads every triple and hands the selected ones to the target; returns the
// number of triples read.
int convert_steps(results::Reader& r, const results::Header& h, int NSEL, Target& t);
// Work done after the last triple (the UCD assembly).
void finish_target(Target& t, const results::Header& h);

// The whole run on the given console; throws rec::StopCode{1111} when the
// model is not confirmed.
void run_converter(rec::InFile& console, rec::OutChannel& con);

} // namespace conv
