#include "solver/linalg/threads.hpp"

#include <dlfcn.h>
#include <omp.h>
#include <sched.h>

#include <algorithm>
#include <cstdlib>
#include <string>

namespace seep {
namespace {

// OpenBLAS's controls, looked up at run time: another BLAS behind the same
// interface has neither, and then nothing needs doing.
using SetThreads = void (*)(int);
using StopPool = int (*)();

SetThreads blas_set_threads() {
    static const auto f =
        reinterpret_cast<SetThreads>(dlsym(RTLD_DEFAULT, "openblas_set_num_threads"));
    return f;
}

StopPool blas_stop_pool() {
    static const auto f = reinterpret_cast<StopPool>(dlsym(RTLD_DEFAULT, "blas_thread_shutdown_"));
    return f;
}

int& chosen() {
    static int count = 0;
    return count;
}

} // namespace

int available_cores() {
    cpu_set_t set;
    CPU_ZERO(&set);
    if (sched_getaffinity(0, sizeof set, &set) != 0) return 1;
    const int n = CPU_COUNT(&set);
    return n >= 1 ? n : 1;
}

int default_threads() {
    if (const char* env = std::getenv("OMP_NUM_THREADS")) {
        char* end = nullptr;
        const long n = std::strtol(env, &end, 10);
        if (end != env && *end == '\0' && n >= 1 && n <= 4096) return static_cast<int>(n);
    }
    return available_cores();
}

void use_threads(int count) {
    const int n = count >= 1 ? count : 1;
    chosen() = n;
    omp_set_num_threads(n);
    omp_set_dynamic(0);
    // The factorization's own OpenMP loops (copying and clearing each
    // supernode) are short and many: with a team of two their barriers took
    // 23.6 s of CPU where one thread took 6.8 s (241,401 nodes, ten steps),
    // so they stay on the calling thread, and the threads go to the BLAS
    // kernels, where the arithmetic is.
    omp_set_max_active_levels(0);
    if (SetThreads f = blas_set_threads()) f(n);
}

int threads_in_use() {
    return chosen() >= 1 ? chosen() : default_threads();
}

BusyThreads::BusyThreads(int count) : count_(std::clamp(count, 1, threads_in_use())) {
    if (SetThreads f = blas_set_threads()) f(count_);
}

BusyThreads::~BusyThreads() {
    if (count_ <= 1) return;
    if (StopPool f = blas_stop_pool()) f();
}

} // namespace seep

// libgomp ends every parallel region, a team of one included, with a futex
// wake-up system call, and the sparse Cholesky factorization opens a few
// regions per supernode: on the 121 x 81 node grid of the Vauclin example
// that was 4.2 million system calls in 1,388 factorizations, a quarter of the
// run's time. The program runs its libraries' regions inactive (see
// use_threads: the threads go to BLAS), so a region is run here directly, as
// its team of one would run it; constructs inside it find no team and run on
// the calling thread, as OpenMP specifies for orphaned ones. A region that
// may have more than one thread, or one nested in an active region (whose
// constructs would otherwise bind to the outer team), goes to libgomp.
extern "C" void GOMP_parallel(void (*fn)(void*), void* data, unsigned num_threads, unsigned flags) {
    using Parallel = void (*)(void (*)(void*), void*, unsigned, unsigned);
    const bool alone = num_threads == 1 || omp_get_max_active_levels() == 0;
    if (alone && omp_get_active_level() == 0) {
        fn(data);
        return;
    }
    static const auto next = reinterpret_cast<Parallel>(dlsym(RTLD_NEXT, "GOMP_parallel"));
    next(fn, data, num_threads, flags);
}
