/*
 * Turns the dialogue's number or the --step text into a StepChoice, applies that choice to the
 * indexed triples as one flag per triple, and phrases steps and choices for messages.
 * parse_step_choice splits the text on commas and rejects any part that is empty or is not a whole
 * integer. select_steps matches each triple's ISTEP against the choice and recognises the last
 * triple by its position, not by its number.
 */
#include "converter/step_choice.hpp"

#include "common/app/failure.hpp"

#include <algorithm>
#include <charconv>

namespace conv {

StepChoice choice_of_answer(int NSEL) {
    if (NSEL < 0) return {StepChoice::Kind::all, {}};
    if (NSEL == 0) return {StepChoice::Kind::last_steady, {}};
    return {StepChoice::Kind::listed, {NSEL}};
}

namespace {

int parse_number(const std::string& whole, std::string_view part) {
    int v = 0;
    const auto [end, ec] = std::from_chars(part.data(), part.data() + part.size(), v);
    // from_chars accepts a leading minus but no plus sign or spaces, and it must consume the whole
    // part; an empty part, as in "3,,4" or a trailing comma, also fails.
    if (part.empty() || ec != std::errc{} || end != part.data() + part.size())
        throw app::Failure(app::kBadInput, "--step: '" + whole +
                                               "' is not 'all', 'last' or step numbers "
                                               "separated by commas");
    return v;
}

} // namespace

StepChoice parse_step_choice(const std::string& text) {
    if (text == "all") return {StepChoice::Kind::all, {}};
    if (text == "last") return {StepChoice::Kind::last, {}};
    StepChoice c{StepChoice::Kind::listed, {}};
    std::string_view rest = text;
    for (;;) {
        const auto comma = rest.find(',');
        // With no comma left, substr(0, npos) takes the rest of the text, so "5" gives the single
        // number 5 and "0,5" gives 0 and then 5.
        c.numbers.push_back(parse_number(text, rest.substr(0, comma)));
        if (comma == std::string_view::npos) break;
        rest.remove_prefix(comma + 1);
    }
    return c;
}

std::vector<bool> select_steps(const StepChoice& choice, const std::vector<StepEntry>& steps) {
    std::vector<bool> on(steps.size(), false);
    const auto& n = choice.numbers;
    for (std::size_t k = 0; k < steps.size(); ++k) {
        const bool last = k + 1 == steps.size();
        const int ISTEP = steps[k].ISTEP;
        switch (choice.kind) {
        case StepChoice::Kind::all:
            on[k] = true;
            break;
        case StepChoice::Kind::last_steady:
            // Steady triples carry step number 0, so every one of them is on, and so is the final
            // triple whatever its number.
            on[k] = last || ISTEP == 0;
            break;
        case StepChoice::Kind::last:
            on[k] = last;
            break;
        case StepChoice::Kind::listed:
            // A repeated number in the list changes nothing, and a number that no triple carries
            // selects no triple.
            on[k] = std::find(n.begin(), n.end(), ISTEP) != n.end();
            break;
        }
    }
    return on;
}

std::string describe_steps(const std::vector<StepEntry>& steps) {
    if (steps.empty()) return "none";
    std::string out;
    for (std::size_t k = 0; k < steps.size();) {
        std::size_t end = k + 1;
        while (end < steps.size() && steps[end].ISTEP == steps[end - 1].ISTEP + 1) ++end;
        if (!out.empty()) out += ", ";
        out += std::to_string(steps[k].ISTEP);
        if (end - k > 1) {
            out += '-';
            out += std::to_string(steps[end - 1].ISTEP);
        }
        k = end;
    }
    return out;
}

std::string describe_choice(const StepChoice& choice) {
    switch (choice.kind) {
    case StepChoice::Kind::all:
        return "every step";
    case StepChoice::Kind::last_steady:
    case StepChoice::Kind::last:
        return "the last step";
    case StepChoice::Kind::listed:
        break;
    }
    // The numbers appear in the order given and are joined by commas without spaces: {0,5} gives
    // "steps 0,5".
    std::string out = choice.numbers.size() == 1 ? "step " : "steps ";
    for (std::size_t k = 0; k < choice.numbers.size(); ++k) {
        if (k > 0) out += ',';
        out += std::to_string(choice.numbers[k]);
    }
    return out;
}

} // namespace conv
