// The numerical libraries' OpenMP regions: run on the calling thread while
// the program keeps them inactive (no system call per region), and still
// whole: worksharing and reductions inside cover every iteration once.
#include "solver/linalg/threads.hpp"

#include <gtest/gtest.h>
#include <omp.h>

#include <thread>
#include <vector>

namespace seep {
namespace {

struct RegionSeen {
    long long sum = 0;
    int team = 0;
    bool on_caller = true;
};

RegionSeen run_region(int n) {
    RegionSeen seen;
    const std::thread::id caller = std::this_thread::get_id();
    std::vector<int> visits(static_cast<std::size_t>(n), 0);
    long long sum = 0;
#pragma omp parallel reduction(+ : sum)
    {
#pragma omp single
        seen.team = omp_get_num_threads();
        if (std::this_thread::get_id() != caller) {
#pragma omp critical
            seen.on_caller = false;
        }
#pragma omp for
        for (int i = 0; i < n; ++i) {
            ++visits[static_cast<std::size_t>(i)];
            sum += i;
        }
    }
    seen.sum = sum;
    for (int v : visits) EXPECT_EQ(v, 1);
    return seen;
}

TEST(LibraryRegions, RunWholeOnTheCallingThreadWhileInactive) {
    use_threads(2);
    const RegionSeen seen = run_region(1000);
    EXPECT_EQ(seen.sum, 999LL * 1000 / 2);
    EXPECT_EQ(seen.team, 1);
    EXPECT_TRUE(seen.on_caller);
    use_threads(threads_in_use());
}

TEST(LibraryRegions, GoToTheirTeamWhenRegionsMayBeActive) {
    use_threads(2);
    omp_set_max_active_levels(1);
    const RegionSeen seen = run_region(1000);
    EXPECT_EQ(seen.sum, 999LL * 1000 / 2);
    EXPECT_EQ(seen.team, 2);
    // A region nested in an active one is a team of one for each outer
    // thread: its loop covers every iteration for each of them.
    std::vector<long long> sums(2, 0);
#pragma omp parallel num_threads(2)
    {
        long long inner = 0;
#pragma omp parallel for reduction(+ : inner)
        for (int i = 0; i < 100; ++i) inner += i;
        sums[static_cast<std::size_t>(omp_get_thread_num())] = inner;
    }
    EXPECT_EQ(sums[0], 4950);
    EXPECT_EQ(sums[1], 4950);
    use_threads(2); // inactive again, as the program keeps them
}

} // namespace
} // namespace seep
