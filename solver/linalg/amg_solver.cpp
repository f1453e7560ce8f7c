#include "solver/linalg/amg_solver.hpp"

#include "solver/linalg/conjugate_gradients.hpp"
#include "solver/linalg/mpi_session.hpp"
#include "solver/linalg/spd_form.hpp"

#include <HYPRE.h>
#include <HYPRE_parcsr_ls.h>
#include <_hypre_parcsr_mv.h>

#include <algorithm>
#include <ctime>
#include <stdexcept>

namespace seep {

// The positive-definite form (all entries, 0-based), the library's copies of
// matrix and vectors, the hierarchy, and the vectors of the iteration.
struct AmgWork {
    SpdPattern pattern;
    std::vector<double> values;
    std::vector<HYPRE_Int> rows, sizes;
    HYPRE_IJMatrix ij = nullptr;
    HYPRE_IJVector ij_rhs = nullptr, ij_sol = nullptr;
    HYPRE_Solver amg = nullptr;
    CgWork cg;
    AmgOptions options;
    AmgRecord record;
    double set_up_spent = 0.0; // processor seconds of every set-up so far
    // The prescribed nodes the hierarchy in use was built with.
    std::vector<int> built_prescribed;

    AmgWork() = default;
    AmgWork(const AmgWork&) = delete;
    AmgWork& operator=(const AmgWork&) = delete;
    ~AmgWork() {
        release_matrix();
        release_vectors();
    }
    void release_matrix() {
        if (amg) HYPRE_BoomerAMGDestroy(amg);
        if (ij) HYPRE_IJMatrixDestroy(ij);
        amg = nullptr;
        ij = nullptr;
    }
    void release_vectors() {
        if (ij_rhs) HYPRE_IJVectorDestroy(ij_rhs);
        if (ij_sol) HYPRE_IJVectorDestroy(ij_sol);
        ij_rhs = nullptr;
        ij_sol = nullptr;
    }
};

void AmgWorkDeleter::operator()(AmgWork* w) const {
    delete w;
}

namespace {

// Processor time of the whole process, for what a set-up and an iteration cost.
double cpu_seconds_now() {
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + 1e-9 * static_cast<double>(t.tv_nsec);
}

HYPRE_IJVector make_vector(int n) {
    HYPRE_IJVector v = nullptr;
    HYPRE_IJVectorCreate(MPI_COMM_WORLD, 0, n - 1, &v);
    HYPRE_IJVectorSetObjectType(v, HYPRE_PARCSR);
    HYPRE_IJVectorInitialize(v);
    HYPRE_IJVectorAssemble(v);
    return v;
}

HYPRE_ParVector par_vector(HYPRE_IJVector v) {
    void* object = nullptr;
    HYPRE_IJVectorGetObject(v, &object);
    return static_cast<HYPRE_ParVector>(object);
}

// Lends an array to one of the library's vectors for as long as it lives,
// so that a V-cycle reads and writes the iteration's own vectors in place.
class Lent {
  public:
    Lent(HYPRE_IJVector v, double* data)
        : local_(hypre_ParVectorLocalVector(reinterpret_cast<hypre_ParVector*>(par_vector(v)))),
          own_(hypre_VectorData(local_)) {
        hypre_VectorData(local_) = data;
    }
    Lent(const Lent&) = delete;
    Lent& operator=(const Lent&) = delete;
    ~Lent() { hypre_VectorData(local_) = own_; }

  private:
    hypre_Vector* local_;
    double* own_;
};

HYPRE_ParCSRMatrix par_matrix(HYPRE_IJMatrix m) {
    void* object = nullptr;
    HYPRE_IJMatrixGetObject(m, &object);
    return static_cast<HYPRE_ParCSRMatrix>(object);
}

AmgWork& own_work(SolverWork& work) {
    if (!work.amg) work.amg.reset(new AmgWork);
    return *work.amg;
}

AmgWork& prepare(const EquationStore& s, SolverWork& work) {
    AmgWork& w = own_work(work);
    if (pattern_matches(w.pattern, s)) return w;
    ensure_mpi();
    w.release_matrix();
    w.release_vectors();
    build_pattern(w.pattern, s, false);
    const int n = w.pattern.n;
    const auto un = static_cast<std::size_t>(n);
    w.values.assign(w.pattern.col.size(), 0.0);
    w.rows.resize(un);
    w.sizes.resize(un);
    for (int i = 0; i < n; ++i) {
        w.rows[i] = i;
        w.sizes[i] = w.pattern.start[i + 1] - w.pattern.start[i];
    }
    w.ij_rhs = make_vector(n);
    w.ij_sol = make_vector(n);
    return w;
}

void configure(HYPRE_Solver amg, const AmgOptions& o) {
    HYPRE_BoomerAMGSetPrintLevel(amg, 0);
    HYPRE_BoomerAMGSetMaxIter(amg, 1); // one V-cycle per application
    HYPRE_BoomerAMGSetTol(amg, 0.0);
    HYPRE_BoomerAMGSetCoarsenType(amg, o.coarsening);
    HYPRE_BoomerAMGSetInterpType(amg, o.interpolation);
    HYPRE_BoomerAMGSetPMaxElmts(amg, o.max_elements);
    HYPRE_BoomerAMGSetTruncFactor(amg, o.truncation);
    HYPRE_BoomerAMGSetAggNumLevels(amg, o.aggressive_levels);
    HYPRE_BoomerAMGSetAggInterpType(amg, o.aggressive_interpolation);
    // Forward relaxation down the V-cycle and its reverse up it: the cycle
    // stays a symmetric operator, as the conjugate gradients need.
    HYPRE_BoomerAMGSetCycleRelaxType(amg, o.relax_down, 1);
    HYPRE_BoomerAMGSetCycleRelaxType(amg, o.relax_up, 2);
    HYPRE_BoomerAMGSetCycleRelaxType(amg, 9, 3);
    HYPRE_BoomerAMGSetStrongThreshold(amg, o.strong);
}

// The library's copy of the current matrix and a fresh hierarchy for it.
void set_up(AmgWork& w) {
    const double start = cpu_seconds_now();
    w.release_matrix();
    const int n = w.pattern.n;
    HYPRE_IJMatrixCreate(MPI_COMM_WORLD, 0, n - 1, 0, n - 1, &w.ij);
    HYPRE_IJMatrixSetObjectType(w.ij, HYPRE_PARCSR);
    HYPRE_IJMatrixSetRowSizes(w.ij, w.sizes.data());
    HYPRE_IJMatrixInitialize(w.ij);
    HYPRE_IJMatrixSetValues(w.ij, n, w.sizes.data(), w.rows.data(), w.pattern.col.data(),
                            w.values.data());
    HYPRE_IJMatrixAssemble(w.ij);
    HYPRE_BoomerAMGCreate(&w.amg);
    configure(w.amg, w.options);
    if (HYPRE_BoomerAMGSetup(w.amg, par_matrix(w.ij), par_vector(w.ij_rhs), par_vector(w.ij_sol)) !=
        0)
        throw std::runtime_error("multigrid solver: the hierarchy could not be set up");
    w.built_prescribed = w.pattern.prescribed;
    w.record.set_ups += 1;
    w.record.set_up_seconds = cpu_seconds_now() - start;
    w.set_up_spent += w.record.set_up_seconds;
}

// The most solves set up afresh after a kept hierarchy failed.
constexpr long long kMostSkipped = 64;

// What a set-up costs in iterations: as measured in this run once a set-up
// and a solve have been timed, else the options' figure.
double set_up_cost(const AmgWork& w) {
    const AmgRecord& r = w.record;
    return w.options.measure_costs && r.set_up_seconds > 0.0 && r.iteration_seconds > 0.0
               ? r.set_up_seconds / r.iteration_seconds
               : w.options.set_up_iterations;
}

// The most iterations a solve may take on a kept hierarchy: as many as a
// fresh set-up and its solve would cost, and never fewer than reuse_growth
// times the fresh count.
long long allowance(const AmgWork& w) {
    const double fresh = static_cast<double>(w.record.fresh_iterations);
    const double allowed = std::max(w.options.reuse_growth * fresh, fresh + set_up_cost(w));
    return std::max(4LL, static_cast<long long>(allowed));
}

// Whether the hierarchy in hand is expected to cost less than a fresh one
// (see amg_solver.hpp): the next solve on it is expected to take the last
// one's iterations plus their growth since the solve before.
bool worth_keeping(const AmgWork& w) {
    const AmgRecord& r = w.record;
    if (!w.options.keep || r.skip > 0) return false;
    if (r.kept_last == 0) return true; // not tried since the set-up
    const long long growth = r.kept_before > 0 ? std::max(0LL, r.kept_last - r.kept_before) : 0;
    return r.kept_last + growth <= allowance(w);
}

// One V-cycle as the preconditioner. A hierarchy kept from an earlier matrix
// still preconditions the iteration, which always multiplies with the
// current one; once the iterations on it reach the allowance it is replaced.
class VCycle final : public Preconditioner {
  public:
    VCycle(AmgWork& w, bool fresh) : w_(w), fresh_(fresh), allowance_(allowance(w)) {}
    // The cycle takes the residual as its right-hand side where it stands
    // (zero at the prescribed nodes, whose rows are the identity) and leaves
    // its correction in z; the iteration reads z at free nodes only.
    void apply(CgWork& cg) override {
        double* z = cg.z.data() + 1;
        std::fill(z, z + w_.pattern.n, 0.0);
        const Lent rhs(w_.ij_rhs, cg.r.data() + 1), sol(w_.ij_sol, z);
        HYPRE_BoomerAMGSolve(w_.amg, par_matrix(w_.ij), par_vector(w_.ij_rhs),
                             par_vector(w_.ij_sol));
    }
    bool renew(long long iteration) override {
        if (fresh_ || iteration < allowance_) return false;
        kept_ = iteration;
        set_up(w_);
        fresh_ = true;
        fresh_from_ = iteration;
        w_.record.restarts += 1;
        return true;
    }
    // Called once the solve has ended after `iterations`.
    void close(long long iterations) {
        AmgRecord& r = w_.record;
        const long long on_kept = fresh_from_ < 0 ? (fresh_ ? 0 : iterations) : kept_;
        if (on_kept > r.most_on_kept) {
            r.most_on_kept = on_kept;
            r.most_fresh = r.fresh_iterations;
        }
        if (fresh_from_ < 0 && fresh_) r.fresh_iterations = iterations;
        if (fresh_from_ >= 0)
            r.fresh_iterations = std::max(r.fresh_iterations, iterations - fresh_from_);
        if (fresh_from_ >= 0) { // the kept hierarchy failed part way
            r.skip = r.backoff;
            r.backoff = std::min(2 * r.backoff, kMostSkipped);
        } else if (!fresh_) {
            r.backoff = 1;
        }
        if (fresh_) {
            r.kept_last = r.kept_before = 0;
        } else {
            r.kept_before = r.kept_last;
            r.kept_last = iterations;
        }
        r.iterations.push_back(iterations);
    }

  private:
    AmgWork& w_;
    bool fresh_;
    long long allowance_, kept_ = 0, fresh_from_ = -1;
};

} // namespace

long long amg_words(const EquationStore& s, SolverWork& work) {
    const AmgWork& w = prepare(s, work);
    const auto entries = static_cast<long long>(w.pattern.col.size());
    return 3 * entries + 9LL * w.pattern.n; // values, columns, sources; vectors
}

void choose_amg_options(SolverWork& work, const AmgOptions& o) {
    own_work(work).options = o;
}

const AmgRecord& amg_record(SolverWork& work) {
    return own_work(work).record;
}

SolveOutcome solve_amg(EquationStore& s, const SolveCall& call, SolverWork& work) {
    check_rows_call(s, call);
    AmgWork& w = prepare(s, work);
    fill_values(w.pattern, s, call.KODE, w.values.data());
    const bool any_free = std::find(w.pattern.prescribed.begin(), w.pattern.prescribed.end(), 0) !=
                          w.pattern.prescribed.end();
    if (!any_free) return {true, true, 1, 0.0};
    const bool fresh = !w.amg || w.built_prescribed != w.pattern.prescribed || !worth_keeping(w);
    if (fresh) set_up(w);
    if (fresh && w.record.skip > 0) w.record.skip -= 1;
    VCycle cycle(w, fresh);
    const double spent = w.set_up_spent, start = cpu_seconds_now();
    const SolveOutcome out = conjugate_gradients(s, call, w.cg, cycle, StopTest::Residual);
    const double iterating = cpu_seconds_now() - start - (w.set_up_spent - spent);
    if (out.iterations > 0 && iterating > 0.0)
        w.record.iteration_seconds = iterating / static_cast<double>(out.iterations);
    cycle.close(out.iterations);
    return out;
}

} // namespace seep
