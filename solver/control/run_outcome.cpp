/*
 * Turns how an analysis ended into an exit status and a sentence for the user. analysis_outcome
 * picks the status from rs.end and rs.IERR and builds the message from the model and run state.
 * mesh_fault repeats the mesh check in words for the first faulty element. stop_message explains
 * the known stop codes.
 */
#include "solver/control/run_outcome.hpp"

#include "common/app/exit_status.hpp"

#include <cstdio>

namespace seep {
namespace {

// Five digits after the point in exponent form, for example 0.00123 gives "1.23000E-03".
std::string number(double v) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.5E", v);
    return buf;
}

// Joins the first corner_count(kx) entries with spaces. kx[0] is written even if that count is
// below one.
std::string corners(const std::array<int, 5>& kx) {
    std::string s = std::to_string(kx[0]);
    for (int j = 1; j < corner_count(kx); ++j) {
        s += ' ';
        s += std::to_string(kx[j]);
    }
    return s;
}

// This is twice the signed area of triangle c1, ca, cb, and it is positive when the corners run
// counterclockwise. For (0,0), (1,0), (0,1) it gives 1.
double fan_area(const Mesh& m, int c1, int ca, int cb) {
    return (m.X[ca] - m.X[c1]) * (m.Y[cb] - m.Y[c1]) - (m.Y[ca] - m.Y[c1]) * (m.X[cb] - m.X[c1]);
}

// The same three tests as the listing's mesh check (solver/input/mesh_check),
// in words; empty for a sound element.
std::string element_fault(const Mesh& m, int L) {
    // The range test runs first so the area test indexes X and Y only with valid node numbers. A
    // four-corner element is tested as the triangles (1,2,3) and (1,3,4).
    const auto& kx = m.KX[L];
    const int n = corner_count(kx);
    for (int j = 0; j < n; ++j)
        if (kx[j] > m.NUMNP || kx[j] < 1)
            return "corner " + std::to_string(kx[j]) +
                   " is not a node (NUMNP = " + std::to_string(m.NUMNP) + ")";
    for (int j = 0; j < n; ++j)
        for (int k = j + 1; k < n; ++k)
            if (kx[j] == kx[k]) return "node " + std::to_string(kx[j]) + " is a corner twice";
    if (fan_area(m, kx[0], kx[1], kx[2]) <= 0.0 ||
        (n == 4 && fan_area(m, kx[0], kx[2], kx[3]) <= 0.0))
        return "its area is zero or negative (corners not counterclockwise?)";
    return {};
}

std::string initial_condition_fault(const Model& m, const RunState& rs) {
    return "error in initial condition: the steady step did not converge within ITMAX0 = " +
           std::to_string(m.c.ITMAX0) + " iterations; the largest pressure-head change was " +
           number(rs.DPMAX) + " at node " + std::to_string(rs.NDMAX) +
           " (TOL = " + number(m.c.TOL) + ")";
}

std::string unconverged_fault(const Model& m, const RunState& rs) {
    return "the run ended with an unconverged step accepted after " + std::to_string(m.c.NRECUL) +
           " restarts (time " + number(rs.TIME) + ", largest pressure-head change " +
           number(rs.DPMAX) + " at node " + std::to_string(rs.NDMAX) +
           ", TOL = " + number(m.c.TOL) + "); fort.110 ends with ERROR";
}

} // namespace

std::string mesh_fault(const Mesh& mesh) {
    int faulty = 0, first = 0;
    std::string why;
    // Every element 1..NUMEL is tested. Only the first fault is worded, but all faults are
    // counted.
    for (int L = 1; L <= mesh.NUMEL; ++L) {
        std::string w = element_fault(mesh, L);
        if (w.empty()) continue;
        if (++faulty == 1) {
            first = L;
            why = std::move(w);
        }
    }
    // If none of these tests fails, the mesh check must have found something else, so the message
    // only points to the listing.
    if (faulty == 0) return "mesh error (see ERROR ELEMENT in the listing)";
    std::string s = "mesh error: element " + std::to_string(first) + " (corners " +
                    corners(mesh.KX[first]) + "): " + why;
    if (faulty > 1) s += "; " + std::to_string(faulty) + " faulty elements in all";
    return s + " (see ERROR ELEMENT in the listing)";
}

Outcome analysis_outcome(const Model& m, const RunState& rs) {
    // Finished falls through to the check of whether the last step was accepted unconverged.
    switch (rs.end) {
    case AnalysisEnd::MeshCheckOnly:
        return {app::kDone, {}};
    case AnalysisEnd::MeshError:
        return {app::kBadInput, mesh_fault(m.mesh)};
    case AnalysisEnd::InitialCondition:
        return {app::kSteadyUnconverged, initial_condition_fault(m, rs)};
    case AnalysisEnd::Finished:
        break;
    }
    if (rs.IERR) return {app::kUnconverged, unconverged_fault(m, rs)};
    return {app::kDone, {}};
}

std::string stop_message(int code) {
    struct Meaning {
        int code;
        const char* what;
    };
    static constexpr Meaning kMeanings[] = {
        {0, "a node has more than 200 neighbours, more than a compressed row can hold"},
        {999, "the conjugate-gradient iteration reached its limit without converging"},
        {1111, "the address database fort.55 was written for another number of nodes"},
        {9999, "the print-out times ended before the final time TMAX"},
    };
    std::string s = "stopped with code " + std::to_string(code);
    // An unlisted code gives only "stopped with code N".
    for (const Meaning& m : kMeanings)
        if (m.code == code) return s + ": " + m.what;
    return s;
}

} // namespace seep
