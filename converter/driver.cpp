#include "converter/driver.hpp"

#include "converter/dialogue.hpp"
#include "converter/plotiq.hpp"
#include "converter/restart.hpp"
#include "converter/selection.hpp"
#include "converter/tecplot.hpp"

#include <algorithm>
#include <string>

namespace conv {

namespace {

// The model is held in arrays of this many nodes; a larger NUMNP widens them.
constexpr int kNodeCapacity = 444444;

// The highest node number the node arrays must reach. A run that the mesh
// check stopped leaves its corners in the header, including numbers above
// NUMNP; those index entries beyond the listed nodes, whose coordinates and
// values are 0, as in fixed arrays of the stated capacity. A corner below 0
// or beyond that capacity has no entry at all, so the file is refused before
// any step.
int node_extent(const results::Header& h, const std::string& name) {
    const int limit = std::max(h.NUMNP, kNodeCapacity);
    int top = h.NUMNP;
    for (int e = 1; e <= h.NUMEL; ++e) {
        for (int c = 0; c < 4; ++c) {
            const int n = h.KX[e][c];
            if (n < 0 || n > limit) {
                throw rec::InputError(name + ": element " + std::to_string(e) + " corner " +
                                      std::to_string(c + 1) + " is node " + std::to_string(n) +
                                      ", outside 0.." + std::to_string(limit));
            }
            top = std::max(top, n);
        }
    }
    return top;
}

// Node values beyond NUMNP read as 0 (see node_extent).
void pad_nodes(results::Step& s, std::size_t size) {
    s.KODE.resize(size, 0);
    s.P.resize(size, 0.0);
    s.Q.resize(size, 0.0);
}

void write_selected(Target& t, const results::Header& h, const results::Step& s) {
    switch (t.ITRANS) {
    case kRestart:
        write_restart_block(t.out, h, s, t.IHEAD);
        break;
    case kTecplot:
        write_tecplot_zone(t.out, h, s, t.nv);
        break;
    case kFemap:
        write_femap_set(t.out, h, s, t.femap, t.nv);
        break;
    case kMicroAvs:
        write_avs_step(t.avs, h, s, t.nv);
        break;
    case kPlotiq:
        write_plotiq_block(t.out, h, s, t.nv);
        break;
    default:
        break; // no writer: the output file stays empty
    }
}

} // namespace

int menu_to_itrans(int answer) {
    return answer >= 3 ? answer + 1 : answer;
}

void setup_target(Target& t, const results::Header& h, rec::InFile& console, rec::OutChannel& con) {
    if (t.ITRANS == kFemap) write_femap_model(t.out, h, t.femap);
    if (t.ITRANS == kMicroAvs) open_avs_steps(t.avs);
    if (t.ITRANS == kInterp) {
        Console c{console, con};
        const std::string name = ask_file(c, "  INPUT File Name of POINT DATA");
        rec::InFile in = rec::open_in(name);
        t.points = read_points(in);
        locate_points(h, t.points);
    }
}

int convert_steps(results::Reader& r, const results::Header& h, int NSEL, Target& t) {
    results::Step s;
    int count = 0;
    while (results::read_step(r, s)) {
        ++count;
        pad_nodes(s, h.X.size());
        if (t.ITRANS == kInterp) write_points(t.out, h, s, t.points);
        // Only NSEL = 0 needs to know whether this triple is the last one.
        const bool last = NSEL == 0 && results::at_end(r);
        if (step_selected(NSEL, s.ISTEP, last)) write_selected(t, h, s);
    }
    return count;
}

void finish_target(Target& t, const results::Header& h) {
    if (t.ITRANS == kMicroAvs) assemble_avs(t.out, t.avs, h);
    rec::flush(t.out);
}

void run_converter(rec::InFile& console, rec::OutChannel& con) {
    Console c{console, con};
    greet(c);
    const std::string name = choose_results_file(c);
    results::Reader reader = results::open(name);
    results::Header h = results::read_header(reader);
    const auto nodes = static_cast<std::size_t>(node_extent(h, name)) + 1;
    h.X.resize(nodes, 0.0);
    h.Y.resize(nodes, 0.0);
    confirm_model(c, h);
    Target t;
    t.ITRANS = menu_to_itrans(ask_target(c, t.IHEAD));
    t.out = rec::open_out(11, ask_file(c, "  INPUT Output File Name"));
    setup_target(t, h, console, con);
    const int NSEL = ask_step(c);
    convert_steps(reader, h, NSEL, t);
    finish_target(t, h);
    say_goodbye(c);
}

} // namespace conv
