#pragma once
// What every fuzz target shares: the input bytes as a file (the readers take
// file names), and the run of a reader with every failure it may report by
// design caught, so that only a crash, a sanitizer report or an escaping
// exception of another kind counts as a finding.
#include <cstddef>
#include <cstdint>
#include <string>

namespace fuzz {

// Writes the bytes to a file of this process under the temporary folder
// (the same file each time) and returns its name.
std::string as_file(const std::uint8_t* data, std::size_t size, const std::string& name);

// The entry functions, one per target; each returns 0.
int input_deck(const std::uint8_t* data, std::size_t size);
int work_list(const std::uint8_t* data, std::size_t size);
int results_file(const std::uint8_t* data, std::size_t size);
int selection(const std::uint8_t* data, std::size_t size);
int builder_model(const std::uint8_t* data, std::size_t size);
int observation_file(const std::uint8_t* data, std::size_t size);
int study_file(const std::uint8_t* data, std::size_t size);

} // namespace fuzz
