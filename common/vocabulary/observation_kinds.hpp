#pragma once
// The kinds of observation a run can write, as the observation file names
// them, and the columns each writes in the observations table (NAME followed
// by each ending). The solver, the builder and the study all read this one
// table: a new kind is added here, and then computed by the solver.
#include <span>
#include <string_view>

namespace vocabulary {

enum class ObservationKind {
    Head,
    Pressure,
    Saturation,
    WaterContent,
    Flux,
    WaterTable,
    Gradient,
    SeepageFace,
    GradientLine,
    SectionFlux
};

struct ObservationKindName {
    ObservationKind kind;
    std::string_view name;                     // as written after kind = in the file
    std::span<const std::string_view> columns; // what follows NAME in its columns; "" alone: one
    std::string_view main_column; // the column a study reads unless told; empty for one column
};

namespace column_endings {
inline constexpr std::string_view single[] = {""};
inline constexpr std::string_view budget[] = {".in", ".out", ".net"};
inline constexpr std::string_view gradient[] = {".max",      ".max_element", ".max_x",
                                                ".max_y",    ".upward",      ".upward_element",
                                                ".upward_x", ".upward_y"};
inline constexpr std::string_view seepage_face[] = {".exit", ".length"};
inline constexpr std::string_view gradient_line[] = {".mean", ".safety"};
} // namespace column_endings

// In the order the solver lists them when a kind is not known.
inline constexpr ObservationKindName observation_kinds[] = {
    {ObservationKind::Head, "head", column_endings::single, ""},
    {ObservationKind::Pressure, "pressure", column_endings::single, ""},
    {ObservationKind::Saturation, "saturation", column_endings::single, ""},
    {ObservationKind::WaterContent, "water-content", column_endings::single, ""},
    {ObservationKind::Flux, "flux", column_endings::budget, ".net"},
    {ObservationKind::WaterTable, "water-table", column_endings::single, ""},
    {ObservationKind::Gradient, "gradient", column_endings::gradient, ".max"},
    {ObservationKind::SeepageFace, "seepage-face", column_endings::seepage_face, ".exit"},
    {ObservationKind::GradientLine, "gradient-line", column_endings::gradient_line, ".safety"},
    {ObservationKind::SectionFlux, "section-flux", column_endings::budget, ".net"},
};

const ObservationKindName& observation_kind(ObservationKind kind);
// Null when no kind has this name.
const ObservationKindName* find_observation_kind(std::string_view name);

} // namespace vocabulary
