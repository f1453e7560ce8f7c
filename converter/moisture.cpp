/*
 * Derives water content, saturation and relative conductivity at nodes from the input data file of
 * a results file. The constructor reads the model, refuses a mismatch with the results header,
 * groups the active elements by material, and sizes the property arrays. evaluate loads the step's
 * heads into the shared state, runs the solver's node evaluation material by material, and copies
 * each material's values out before the next material resets them. The Moisture object must be
 * built successfully before evaluate is called, and its state and property arrays are reused on
 * every call.
 */
#include "converter/moisture.hpp"

#include "common/app/failure.hpp"
#include "common/results/mesh_queries.hpp"

#include <limits>

namespace conv {

namespace {

[[noreturn]] void mismatch(const std::string& input, const std::string& results,
                           const std::string& what) {
    // The failure names both files, so the user sees which pair does not belong together.
    throw app::Failure(app::kBadInput, "the input data file '" + input +
                                           "' is not the model of the results file '" + results +
                                           "': " + what);
}

std::string counts(const char* name, int in_input, int in_results) {
    return std::string(name) + " is " + std::to_string(in_input) + " in the input data file and " +
           std::to_string(in_results) + " in the results file";
}

} // namespace

Moisture::Moisture(const std::string& input, const results::Header& h, const std::string& results)
    : model_(seep::read_model_file(input)) {
    const seep::Controls& c = model_.c;
    if (c.NUMNP != h.NUMNP) mismatch(input, results, counts("NUMNP", c.NUMNP, h.NUMNP));
    if (c.NUMEL != h.NUMEL) mismatch(input, results, counts("NUMEL", c.NUMEL, h.NUMEL));
    // Index 0 stays empty, and slots 1..NUMMAT hold the element lists.
    elements_of_.assign(static_cast<std::size_t>(c.NUMMAT) + 1, {});
    for (int e = 1; e <= h.NUMEL; ++e) {
        const int m = h.KX[e][4];
        // Inactive elements are skipped before the material test, so their material numbers are
        // never checked.
        if (!results::is_active(h.KX[e])) continue;
        if (m > c.NUMMAT)
            mismatch(input, results,
                     "element " + std::to_string(e) + " has material " + std::to_string(m) +
                         ", the input data file defines " + std::to_string(c.NUMMAT));
        elements_of_[m].push_back(e);
    }
    // The property arrays are sized to the node count, which is the size of X minus its unused
    // index 0.
    seep::size_props(props_, static_cast<int>(h.X.size()) - 1);
}

void Moisture::evaluate(const results::Header& h, const results::Step& s, NodeMoisture& out) {
    // NaN stays at every node that no active element touches.
    const double none = std::numeric_limits<double>::quiet_NaN();
    out.theta.assign(h.X.size(), none);
    out.saturation.assign(h.X.size(), none);
    out.kr.assign(h.X.size(), none);
    state_.P = s.P;
    state_.P1 = s.P;
    state_.KODE = s.KODE;
    const seep::Materials& mat = model_.mat;
    for (std::size_t m = 1; m < elements_of_.size(); ++m) {
        // The reset clears the previous material's values before this material is evaluated.
        seep::reset_props(props_);
        for (const int e : elements_of_[m]) {
            const auto& k = h.KX[e];
            // A node shared by several elements of this material is evaluated once per element.
            for (int c = 0; c < results::corner_count(k); ++c)
                seep::evaluate_node(k[c], static_cast<int>(m), mat, model_.c, state_, props_);
        }
        const double porosity = mat.POROSITY[m];
        for (const int e : elements_of_[m]) {
            const auto& k = h.KX[e];
            for (int c = 0; c < results::corner_count(k); ++c) {
                const int n = k[c];
                // A later material overwrites an earlier one, so a node between materials 1 and 2
                // keeps material 2's values.
                out.theta[n] = props_.THETA[n];
                out.kr[n] = props_.KR[n];
                // A porosity of zero or less gives NaN instead of a division.
                out.saturation[n] = porosity > 0.0 ? props_.THETA[n] / porosity : none;
            }
        }
    }
}

} // namespace conv
