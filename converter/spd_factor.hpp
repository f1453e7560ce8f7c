#pragma once
// A sparse symmetric positive definite matrix factored once by CHOLMOD and
// solved with many right-hand sides (the steps of a conversion).
#include <memory>
#include <vector>

namespace conv {

// One entry of the lower triangle (row >= column); repeated entries add up.
struct SpdEntry {
    int row, column;
    double value;
};

class SpdFactor {
  public:
    SpdFactor();
    ~SpdFactor();
    SpdFactor(const SpdFactor&) = delete;
    SpdFactor& operator=(const SpdFactor&) = delete;

    // False when the matrix is not positive definite (a part of the region
    // that no fixed value reaches); throws std::bad_alloc when memory runs out.
    bool factor(int size, const std::vector<SpdEntry>& lower);
    // Overwrites `rhs` (size values) with the solution.
    void solve(std::vector<double>& rhs);

  private:
    struct Work;
    std::unique_ptr<Work> work_;
};

} // namespace conv
