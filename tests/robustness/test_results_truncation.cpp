// Results files cut at a byte offset, read by result_converter (Tecplot and
// point interpolation) and history_extractor. A cut exactly before a step
// triple is the normal end of the file: the run ends normally with what was
// there. Any other cut ends the run with status 2 and a message naming the
// record it fell in. Never a crash or a hang.
#include "tests/robustness/robust_models.hpp"
#include "tests/robustness/robust_support.hpp"

#include <gtest/gtest.h>

#include <cstring>

namespace robust {
namespace {

// One framed record of the file: where it starts and ends, what it is.
struct Frame {
    std::size_t begin = 0, end = 0;
    std::string tag; // "H3", "S2"
    int step = 0;    // the triple it belongs to (1-based), 0 in the header
};

std::vector<Frame> frames_of(const std::string& bytes) {
    std::vector<Frame> out;
    std::size_t p = 0;
    for (int k = 0; p + 4 <= bytes.size(); ++k) {
        std::int32_t len = 0;
        std::memcpy(&len, bytes.data() + p, 4);
        Frame f;
        f.begin = p;
        f.end = p + 8 + static_cast<std::size_t>(len);
        f.tag = k < 5 ? std::string("H") + std::to_string(k + 1)
                      : std::string("S") + std::to_string((k - 5) % 3 + 1);
        f.step = k < 5 ? 0 : (k - 5) / 3 + 1;
        out.push_back(f);
        p = f.end;
    }
    return out;
}

// The program reading a results file: its answers, the files it writes, and
// the triple after which it stops reading (0: reads to the end).
struct Reader {
    std::string name, exe, answers;
    std::vector<std::string> outputs;
    std::string extra_file, extra_text; // a point or selection file
    int stops_after = 0;
    bool writes_on_error = true; // the output holds the steps read before the damage
};

// The interpolation and the kept-steps limit are read only for the own model
// (`all`); the examples go through Tecplot and the plain histories.
std::vector<Reader> readers(const std::string& points, bool all) {
    const std::string selection =
        "    0    0    0    0    0\n    2\n      1      5\n    1\n      3\n"
        "    1\n      2\n    1\n      1\n";
    std::vector<Reader> r = {
        {"tecplot",
         SEEPLINE_CONVERTER,
         "1\n1\nRESULT.BIN\n0\n2\nTEC.DAT\n-1\n",
         {"TEC.DAT"},
         "",
         "",
         0,
         true},
        {"history",
         SEEPLINE_HISTORY,
         "1\nRESULT.BIN\nSEL.DAT\n",
         {"HTIME.CSV", "PTIME.CSV", "QTIME.csv", "VTIME.csv"},
         "SEL.DAT",
         selection,
         0,
         false},
        // Keeps two steps: reads the third triple and no further.
        {"history, two steps kept",
         SEEPLINE_HISTORY,
         "1\nRESULT.BIN\nSEL.DAT\n",
         {"HTIME.CSV", "VTIME.csv"},
         "SEL.DAT",
         "    2\n    1\n      4\n    0\n    0\n    1\n      2\n",
         3,
         false},
    };
    if (!all) r.pop_back();
    if (all)
        r.push_back({"interpolation",
                     SEEPLINE_CONVERTER,
                     "0\n1\nRESULT.BIN\n0\n6\nPTS.OUT\nPOINTS.DAT\n99\n",
                     {"PTS.OUT"},
                     "POINTS.DAT",
                     points,
                     0,
                     true});
    return r;
}

struct Read {
    Outcome o;
    std::vector<std::string> outputs;
};

Read read_with(const Reader& r, const std::string& bytes) {
    Folder d("results");
    e2e::write_file(d.file("WORK.LST"), e2e::work_list());
    e2e::write_file(d.file("RESULT.BIN"), bytes);
    if (!r.extra_file.empty()) e2e::write_file(d.file(r.extra_file), r.extra_text);
    Read out;
    out.o = run_bounded(d.path, r.exe, r.answers);
    for (const std::string& f : r.outputs)
        out.outputs.push_back(e2e::file_exists(d.file(f)) ? e2e::read_file(d.file(f)) : "<none>");
    return out;
}

bool starts_with(const std::string& s, const std::string& head) {
    return s.compare(0, head.size(), head) == 0;
}

// The expected end of a cut at `t`, checked against what the program did.
std::string check_cut(const Reader& rd, const std::vector<Frame>& frames, std::size_t t,
                      const Read& whole, const Read& cut) {
    if (std::string d = disorder(cut.o); !d.empty()) return d;
    const Frame* in = nullptr; // the record the cut falls in
    for (const Frame& f : frames)
        if (t >= f.begin && t < f.end) in = &f;
    const bool read_on = rd.stops_after == 0 || (in != nullptr && in->step <= rd.stops_after);
    const bool at_step = in == nullptr || (in->tag == "S1" && t == in->begin) || !read_on;
    if (at_step) {
        if (cut.o.status != 0) return std::string("a cut before a step triple: ") + describe(cut.o);
        if (rd.exe == std::string(SEEPLINE_CONVERTER) &&
            cut.o.out.find(kBanner) == std::string::npos)
            return "no normal-termination banner";
        // What was read is what the whole file gives for those steps.
        for (std::size_t k = 0; k < rd.outputs.size(); ++k)
            if (!starts_with(whole.outputs[k], cut.outputs[k]) ||
                (!read_on && cut.outputs[k] != whole.outputs[k]))
                return rd.outputs[k] + " is not the same as from the whole file";
        return {};
    }
    std::string want = "record " + in->tag;
    if (in->step > 0) want += " (";
    if (cut.o.status != 2 || cut.o.err.find("RESULT.BIN") == std::string::npos ||
        cut.o.err.find(want) == std::string::npos ||
        (in->step > 0 &&
         cut.o.err.find("of step " + std::to_string(in->step)) == std::string::npos))
        return std::string("cut inside ") + in->tag + " of step " + std::to_string(in->step) +
               ": expected status 2 naming it; " + describe(cut.o);
    for (std::size_t k = 0; k < rd.outputs.size(); ++k) {
        // The output is opened after the header: absent when the header is cut.
        const bool absent = cut.outputs[k] == "<none>";
        if (rd.writes_on_error ? !absent && !starts_with(whole.outputs[k], cut.outputs[k])
                               : !absent)
            return rd.outputs[k] + " after the error is not what the steps before it give";
    }
    return {};
}

// Offsets to cut at: every byte of the first `dense` bytes, a stride through
// the rest, and around record boundaries: in the header, the first and the
// last triple, bytes on both sides of each boundary and of each length
// field; elsewhere the step boundaries and their neighbours.
std::vector<std::size_t> cuts_of(const std::vector<Frame>& frames, std::size_t size,
                                 std::size_t dense, std::size_t stride) {
    std::vector<std::size_t> near;
    const int last = frames.back().step;
    for (const Frame& f : frames) {
        near.push_back(f.begin);
        if (f.tag == "S1") near.insert(near.end(), {f.begin - 1, f.begin + 1});
        if (f.step <= 1 || f.step == last)
            near.insert(near.end(),
                        {f.begin + 3, f.begin + 4, f.begin + 5, f.end - 5, f.end - 4, f.end - 1});
    }
    return sample_offsets(size, dense, stride, near);
}

void sweep(const std::string& label, const std::string& bytes, const std::string& points,
           std::size_t dense, std::size_t stride) {
    const std::vector<Frame> frames = frames_of(bytes);
    ASSERT_GE(frames.size(), 8u) << label << ": no step in the results file";
    ASSERT_EQ(frames.back().end, bytes.size()) << label;
    const std::vector<std::size_t> cuts = cuts_of(frames, bytes.size(), dense, stride);
    for (const Reader& rd : readers(points, !points.empty())) {
        const Read whole = read_with(rd, bytes);
        ASSERT_EQ(whole.o.status, 0) << label << ", " << rd.name << ": " << describe(whole.o);
        const std::vector<std::string> bad = run_parallel(cuts.size(), [&](std::size_t i) {
            const Read cut = read_with(rd, bytes.substr(0, cuts[i]));
            std::string why = check_cut(rd, frames, cuts[i], whole, cut);
            return why.empty() ? why
                               : std::string("cut at byte ") + std::to_string(cuts[i]) + ": " + why;
        });
        for (const std::string& b : bad) ADD_FAILURE() << label << ", " << rd.name << ": " << b;
    }
}

TEST(ResultsTruncation, CutsOfTheOwnModelsResultsEndAtAStepOrNameTheRecord) {
    const SolverRun r = solve(plane_model().text(), "results");
    ASSERT_TRUE(normal_end(r)) << describe(r.o);
    // Points inside the plane model's mesh (8 wide, 6 high).
    sweep("plane model", r.results, "2\n1.0 1.0\n4.5 2.5\n", 100, 71);
}

TEST(ResultsTruncation, CutsOfTheExamplesResultsEndAtAStepOrNameTheRecord) {
    if (examples().empty()) GTEST_SKIP() << "no examples/*/*.DAT";
    for (const Example& ex : examples())
        if (ex.usable && !ex.full.results.empty())
            sweep(ex.path, ex.full.results, "", 100, ex.full.results.size() / 30 + 1);
}

} // namespace
} // namespace robust
