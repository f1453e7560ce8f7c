/*
 * Refuses prescribed heads that lie far outside the mesh's vertical extent. Both single heads and
 * every row of a head table are checked against the band from the bottom minus the height to the
 * top plus the height, with the height taken from the mesh's y values.
 */
#include "builder/head_levels.hpp"

#include "builder/toml_section.hpp"

#include <algorithm>
#include <sstream>

namespace build {

namespace {

struct Levels {
    double bottom, top;
};

void check_head(const Model& model, const Boundary& b, double head, const Levels& at) {
    const double height = at.top - at.bottom;
    // Example: bottom 0 and top 10 give height 10, so heads from -10 to 20 pass. A head of 25
    // fails as lying above the top (10).
    if (head <= at.top + height && head >= at.bottom - height) return;
    std::ostringstream what;
    what << (b.kind == BoundaryKind::HeadTable ? "table" : "head") << ": the head " << head
         << " lies more than the model's height (" << height << ") "
         << (head > at.top ? "above its top (" : "below its bottom (")
         << (head > at.top ? at.top : at.bottom)
         << "); check its units, or confirm it with far_head = true";
    // fail_at names the boundary's key and line in the model file.
    fail_at(model.path, b.origin, what.str());
}

} // namespace

void check_head_levels(const Model& model, const Mesh& mesh) {
    // In a horizontal plane a head is no elevation to compare.
    if (model.IFLOW == 0 || mesh.y.empty()) return;
    const auto [lo, hi] = std::minmax_element(mesh.y.begin(), mesh.y.end());
    const Levels at{*lo, *hi};
    for (const Boundary& b : model.boundaries) {
        if (b.far_head) continue;
        if (b.kind == BoundaryKind::Head) check_head(model, b, b.head, at);
        if (b.kind == BoundaryKind::HeadTable)
            for (const auto& row : b.table) check_head(model, b, row.second, at);
    }
}

} // namespace build
