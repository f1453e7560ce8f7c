/*
 * Renames existing outputs to "<name>.previous" before a run and deletes those copies once the run
 * has done its job. The names moved aside, or found already kept, are recorded in kept_ for
 * discard() and kept().
 */
#include "solver/control/previous_outputs.hpp"

#include "common/app/failure.hpp"

#include <filesystem>
#include <system_error>

namespace seep {

namespace fs = std::filesystem;

std::string previous_name(const std::string& output) {
    return output + kPreviousSuffix;
}

void PreviousOutputs::keep(const std::vector<std::string>& outputs) {
    for (const std::string& name : outputs) {
        if (name.empty()) continue;
        const std::string old = previous_name(name);
        std::error_code ec;
        // An existing ".previous" is kept and recorded, and the output under the plain name is
        // left to be written over.
        if (fs::exists(old, ec)) {
            kept_.push_back(old);
            continue;
        }
        if (!fs::exists(name, ec)) continue;
        fs::rename(name, old, ec);
        // On a rename failure, the files moved so far stay in kept_.
        if (ec)
            throw app::Failure(app::kBadInput, "cannot keep the earlier " + name + " as " + old +
                                                   ": " + ec.message());
        kept_.push_back(old);
    }
}

void PreviousOutputs::discard() {
    for (const std::string& old : kept_) {
        std::error_code ec;
        // Removal errors are ignored. kept_ is emptied either way.
        fs::remove(old, ec);
    }
    kept_.clear();
}

} // namespace seep
