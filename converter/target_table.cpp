/*
 * Holds the fixed list of result_converter's output targets in menu order, and finds an entry by
 * menu number or by --to name. Each entry ties the dialogue's menu number and label to the
 * command-line name, the default output suffix, whether every triple is written, the Question bits
 * and the maker that builds the target. Lookups scan the table from the front and return nullptr
 * when nothing matches.
 */
#include "converter/target_table.hpp"

#include <array>

namespace conv {

// Each maker is defined in its target's own file.
std::unique_ptr<Target> make_restart(const Plan& plan, const results::Header& h);
std::unique_ptr<Target> make_tecplot(const Plan& plan, const results::Header& h);
std::unique_ptr<Target> make_femap(const Plan& plan, const results::Header& h);
std::unique_ptr<Target> make_microavs(const Plan& plan, const results::Header& h);
std::unique_ptr<Target> make_plotiq(const Plan& plan, const results::Header& h);
std::unique_ptr<Target> make_points(const Plan& plan, const results::Header& h);
std::unique_ptr<Target> make_vtu(const Plan& plan, const results::Header& h);

namespace {

// The element type and count are deduced from the initialisers, so an entry added here is seen by
// every lookup and by target_names. The labels are padded by hand to eight characters.
constexpr std::array kTargets{
    TargetKind{1, "restart", "RESTART ", "_restart.dat", false, kHeadStyle, &make_restart},
    TargetKind{2, "tecplot", "TECPLOT ", "_tecplot.dat", false, kNoQuestion, &make_tecplot},
    TargetKind{3, "femap", "FEMAP   ", ".neu", false, kNoQuestion, &make_femap},
    TargetKind{4, "avs", "MicroAVS", ".inp", false, kNoQuestion, &make_microavs},
    TargetKind{5, "plotiq", "PLOTIQ  ", "_plotiq.dat", false, kNoQuestion, &make_plotiq},
    // The point values are written for every triple, whatever step was asked for.
    TargetKind{6, "points", "INTERP  ", "_points.dat", true, kPointFile, &make_points},
    TargetKind{7, "vtu", "ParaView", ".pvd", false, kInputData, &make_vtu},
};

} // namespace

std::span<const TargetKind> target_kinds() {
    return kTargets;
}

const TargetKind* target_by_menu(int menu) {
    for (const TargetKind& t : kTargets)
        if (t.menu == menu) return &t;
    return nullptr;
}

const TargetKind* target_by_name(std::string_view name) {
    for (const TargetKind& t : kTargets)
        if (t.name == name) return &t;
    return nullptr;
}

std::string target_names() {
    std::string out;
    for (const TargetKind& t : kTargets) {
        // The separator goes before every name but the first, so a single entry gives just its
        // name with no '|'.
        if (!out.empty()) out += '|';
        out += t.name;
    }
    return out;
}

} // namespace conv
