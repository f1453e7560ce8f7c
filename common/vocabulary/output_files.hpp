#pragma once
// The endings of the files a run writes beside its listing, and of the
// observation file it reads beside its input, as every program names them:
// the solver writes them, the builder writes an observation file for the
// solver to find, and the study finds a member's files by them.
#include <string_view>

namespace vocabulary::output_files {

// <INPUT stem>.observe.toml: the observations and budgets a run reads.
inline constexpr std::string_view observation_file = ".observe.toml";
// <listing stem>.observations.csv: the observations at every step.
inline constexpr std::string_view observations = ".observations.csv";
// <listing stem>.balance.csv: the water balance at every step.
inline constexpr std::string_view balance = ".balance.csv";
// <listing stem>.phreatic.csv: the phreatic line at every print-out step.
inline constexpr std::string_view phreatic = ".phreatic.csv";

} // namespace vocabulary::output_files
