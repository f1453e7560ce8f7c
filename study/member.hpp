#pragma once
// One member: its own folder with its input data file (the template filled
// in, or the builder model built with the member's values), its observation
// file, the solver run with the study's options, and its status file.
#include "study/member_status.hpp"
#include "study/sampling.hpp"
#include "study/study.hpp"
#include "study/study_folder.hpp"

namespace study {

// The name of the member's input data file (STEM.DAT) and of the solver's
// observations table beside its listing.
std::string member_input_name(const Study& s);
std::string member_observations_name(const Study& s);
// The observation file the study writes into each member's folder for the solver.
std::string study_observation_file();

// Puts the study's parameters in the order of members.csv's columns.
void align_parameters(Study& s, const MemberTable& t);

// Writes the member's input data file into `dir` (building it for a builder
// model); false, with the builder's status, when the build failed.
bool write_member_input(const Study& s, const std::string& dir, const std::vector<double>& values,
                        MemberStatus& why);
// Writes dir/study.observe.toml for the study's outputs; returns its name.
std::string write_observation_file(const Study& s, const std::string& dir);

// The member's state as its folder shows it: finished only with a whole
// status file and, when it ended well, an observations table to read the
// outputs from (a damaged folder is not finished, and `damage` says why).
MemberStatus member_state(const Study& s, const std::string& dir);

// Runs member `index` (1-based) of members.csv and writes its status file;
// the member's failure is recorded there, not thrown.
MemberStatus run_member(const Study& s, const StudyFolder& f, const MemberTable& t,
                        long long index);

} // namespace study
