#pragma once
// The threads the numerical libraries may use, set in one place: OpenBLAS
// (under the sparse Cholesky factorization) and OpenMP (hypre's loops where
// it is built with OpenMP; the factorization's own short loops stay on one
// thread, see threads.cpp). A pool
// left waiting on a shared machine spins in sched_yield; so the BLAS pool is
// stopped whenever the library work that used it ends, and started again by
// the next call that wants it.

namespace seep {

// The cores this process may run on (its affinity mask); at least 1.
int available_cores();

// The default thread count: OMP_NUM_THREADS when the environment sets a
// positive one, otherwise available_cores().
int default_threads();

// Sets every library to `count` threads (>= 1).
void use_threads(int count);

// The count set last (default_threads() before any).
int threads_in_use();

// Marks a stretch of library work whose BLAS may run on `count` threads (at
// most threads_in_use()); when it ends, a pool of several threads is stopped
// so that nothing spins while the program goes on alone.
class BusyThreads {
  public:
    explicit BusyThreads(int count);
    BusyThreads(const BusyThreads&) = delete;
    BusyThreads& operator=(const BusyThreads&) = delete;
    ~BusyThreads();

  private:
    int count_;
};

} // namespace seep
