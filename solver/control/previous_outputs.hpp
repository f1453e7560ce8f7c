#pragma once
// The outputs of the run before, kept until this run has done its job. A run
// writes its listing, results file and water-balance file under their own
// names from its start (so that they can be watched while it runs); the files
// of the same names that an earlier run left are first renamed to
// "<name>.previous" and removed only once this run has ended with its job
// done. An interrupted, killed or failed run thus leaves the earlier outputs
// beside its own. A ".previous" file that is already there was left by a run
// that did not finish, and holds outputs older than the one it would replace:
// it is kept, and the unfinished run's file is written over.
#include <string>
#include <vector>

namespace seep {

inline constexpr const char* kPreviousSuffix = ".previous";

class PreviousOutputs {
  public:
    // Moves each existing output aside; a name that is empty is skipped.
    // Throws app::Failure when one cannot be moved.
    void keep(const std::vector<std::string>& outputs);
    // Removes the kept files: this run's outputs are complete.
    void discard();
    // The kept files, for a message after a failed run.
    const std::vector<std::string>& kept() const { return kept_; }

  private:
    std::vector<std::string> kept_;
};

// "<output>.previous".
std::string previous_name(const std::string& output);

} // namespace seep
