/*
 * Runs the solver in check-only mode on a written file and turns any refusal into a single
 * app::Failure. The message names the output and the model, and also the model key when the
 * solver's message names a field listed in kKeys. kKeys pairs each solver field name with the
 * model key it is written from.
 */
#include "builder/deck_check.hpp"

#include "common/app/failure.hpp"
#include "common/app/signal_watch.hpp"
#include "common/records/records.hpp"
#include "solver/control/run_options.hpp"
#include "solver/control/solver_run.hpp"

#include <cctype>
#include <utility>

namespace build {

namespace {

// The solver's names of the values the builder writes from one model key.
constexpr std::pair<const char*, const char*> kKeys[] = {
    {"DT", "time.dt"},
    {"DTMAX", "time.dt_max"},
    {"DMUL", "time.growth"},
    {"TMAX", "time.end"},
    {"TOL", "time.tolerance"},
    {"ITMAX", "time.max_iterations"},
    {"ITMAX0", "time.max_iterations_steady"},
    {"NRECUL", "time.restarts"},
    {"OMEGA", "omega"},
    {"PCGTOL", "solver.pcg_tolerance"},
    {"PCGFAC", "solver.pcg_factor"},
    {"TPRINT", "print_times"},
};

// Matches word only as a whole token: the characters on either side must be absent or
// non-alphanumeric. So "ITMAX" does not match inside "ITMAX0 too big", and that text finds ITMAX0
// instead.
bool names(const std::string& text, const std::string& word) {
    for (auto at = text.find(word); at != std::string::npos; at = text.find(word, at + 1)) {
        const bool before = at == 0 || !std::isalnum(static_cast<unsigned char>(text[at - 1]));
        const std::size_t end = at + word.size();
        const bool after =
            end == text.size() || !std::isalnum(static_cast<unsigned char>(text[end]));
        if (before && after) return true;
    }
    return false;
}

// The first kKeys entry named in the message wins; with no match the key is empty and no hint is
// added.
std::string model_key(const std::string& said) {
    for (const auto& [name, key] : kKeys)
        if (names(said, name)) return key;
    return {};
}

} // namespace

void check_deck(const std::string& deck, const std::string& output, const Model& model) {
    seep::RunOptions o;
    o.input = deck;
    o.check_only = true;
    o.dialogue_console = false;
    o.report = seep::Report::None;
    std::string said;
    // The status starts as kBadInput; only an app::Failure replaces it with its own status.
    int status = app::kBadInput;
    try {
        seep::run_solver(o);
        return;
    } catch (const app::Failure& f) {
        // Pool sizes belong to the run (its file list), not to the file.
        if (f.status == app::kNoStorage) return;
        // A check stopped by a signal said nothing of the file.
        app::stop_if_signalled("during the check of " + output + ", which was not written");
        said = f.what();
        status = f.status;
    } catch (const rec::InputError& e) {
        said = e.what();
    } catch (const rec::StopCode& stop) {
        // A StopCode contributes only its code to the message.
        said = "stopped with code " + std::to_string(stop.code);
    }
    std::string message = output + ": the solver's input check refused the file written from " +
                          model.path + ", so it was not written";
    if (const std::string key = model_key(said); !key.empty())
        message += "; look at the model's key " + key;
    throw app::Failure(status, message + ". The check said: " + said);
}

} // namespace build
