/*
 * Decides which linear solver code a built model runs with, and the line the builder reports about
 * it. choose_solver first parses the already written control text back through the solver's own
 * readers to get its counts. For a pooled solver it then computes the storage needed at each
 * solver stage on this mesh, takes the largest of each pool, and compares it with the run's pools
 * (the declared ones raised to the solver defaults) and with the machine's physical memory. A fit
 * keeps the model's solver; a misfit ends the build when the solver was asked for, or else
 * switches to solver code 2 with a report naming pool sizes that would fit.
 */
#include "builder/solver_choice.hpp"

#include "builder/renumber.hpp"
#include "builder/toml_section.hpp"
#include "common/records/records.hpp"
#include "solver/control/storage.hpp"
#include "solver/input/control_records.hpp"
#include "solver/linalg/solver_table.hpp"

#include <algorithm>
#include <array>
#include <cstdio>
#include <optional>
#include <sstream>
#include <unistd.h>
#include <vector>

namespace build {

namespace {

// The control records and table sizes of the written text, read by the
// solver's own readers; nothing when they refuse it (the solver's check of
// the whole file then says why).
std::optional<seep::Controls> controls_of(const std::string& text) {
    // fmemopen reads the string's own buffer; the const_cast only satisfies its signature, and
    // mode "r" does not write to the buffer.
    rec::InFile in;
    in.name = "the written file";
    in.f = fmemopen(const_cast<char*>(text.data()), text.size(), "r");
    in.owned = in.f != nullptr;
    if (!in.f) return std::nullopt;
    seep::Controls c;
    // An input error from the solver's readers means no counts; returning nothing lets
    // choose_solver keep the model's solver and leave the reason to the solver's check of the
    // whole file.
    try {
        seep::read_control_records(in, c);
        seep::read_table_sizes(in, c);
    } catch (const rec::InputError&) {
        return std::nullopt;
    }
    return c;
}

// Words of the compressed rows: every node's row holds the distinct nodes of
// the elements around it, itself included.
long long row_words(const Mesh& mesh) {
    // Example: triangles (0,1,2) and (1,2,3) push 9 entries each; after sort and unique, node 0
    // keeps 3, nodes 1 and 2 keep 4 each and node 3 keeps 3, so 14 words.
    std::vector<std::vector<int>> rows(mesh.nodes());
    for (const MeshElement& e : mesh.elements)
        for (int a = 0; a < e.count; ++a)
            for (int b = 0; b < e.count; ++b) rows[e.corners[a]].push_back(e.corners[b]);
    long long words = 0;
    for (std::vector<int>& row : rows) {
        std::sort(row.begin(), row.end());
        words += std::unique(row.begin(), row.end()) - row.begin();
    }
    return words;
}

seep::Storage largest(std::initializer_list<seep::Storage> stages) {
    seep::Storage s;
    // Component-wise maximum: each pool is sized by whichever stage needs it most, even when
    // different pools peak at different stages.
    for (const seep::Storage& t : stages)
        s = {std::max(s.BS, t.BS), std::max(s.BD, t.BD), std::max(s.IB, t.IB)};
    return s;
}

// What the pooled solver NSOLV needs at the largest of its stages.
seep::Storage pooled_needs(seep::Controls c, int NSOLV, const Mesh& mesh) {
    // c is a copy, so setting NSOLV here leaves the caller's controls untouched.
    c.NSOLV = NSOLV;
    if (seep::solver_entry(NSOLV).store == seep::StoreKind::Band) {
        seep::Mesh band;
        band.NUMNP = c.NUMNP;
        band.MBAND = band_width(mesh);
        return seep::band_solver_needs(c, band);
    }
    // The compressed path chains its stages: second_storage builds on first, and the column and
    // final stages both use second and the row word count.
    const long long NWK = row_words(mesh);
    const seep::Storage first = seep::first_storage(c);
    const seep::Storage second = seep::second_storage(c, first);
    return largest(
        {first, second, seep::column_storage(second, NWK), seep::final_storage(c, second, NWK)});
}

// The pools of the run: those the model declares, each raised to the
// solver's default as the solver raises it.
std::array<long long, 3> run_pools(const Model& model) {
    const seep::Controls defaults;
    const std::array<long long, 3> least{defaults.POOLR, defaults.POOLD, defaults.POOLI};
    // Declared pools below the solver's defaults are raised to them, as the solver itself does, so
    // the check uses what the run will actually have.
    std::array<long long, 3> pools = model.pools.value_or(least);
    for (int k = 0; k < 3; ++k) pools[k] = std::max(pools[k], least[k]);
    return pools;
}

long long machine_bytes() {
    const long pages = sysconf(_SC_PHYS_PAGES), page = sysconf(_SC_PAGESIZE);
    // Gives 0 when sysconf cannot tell, in which case misfit skips the memory test.
    return pages > 0 && page > 0 ? static_cast<long long>(pages) * page : 0;
}

long long bytes_of(const seep::Storage& s) {
    // Reals take 8 bytes and integers 4: BS = 1000, BD = 500 and IB = 200 give 8 * 1500 + 4 * 200
    // = 12800 bytes.
    return 8 * (s.BS + s.BD) + 4 * s.IB;
}

std::string words(const seep::Storage& s) {
    std::ostringstream out;
    out << "POOLR " << s.BS << ", POOLD " << s.BD << ", POOLI " << s.IB << " words";
    return out.str();
}

std::string pools_text(const std::array<long long, 3>& p) {
    std::ostringstream out;
    out << "[" << p[0] << ", " << p[1] << ", " << p[2] << "]";
    return out.str();
}

// Empty when `need` fits the pools and the machine; otherwise why not.
std::string misfit(const seep::Storage& need, const std::array<long long, 3>& pools) {
    // A pool shortage takes precedence; only a need that fits the pools is tested against the
    // machine's memory.
    const std::string shortage = seep::pool_shortage(need, pools);
    if (!shortage.empty()) return shortage;
    const long long memory = machine_bytes();
    std::ostringstream out;
    if (memory > 0 && bytes_of(need) > memory)
        out << "its " << bytes_of(need) << " bytes exceed this machine's memory of " << memory
            << " bytes";
    return out.str();
}

const char* name_of(int NSOLV) {
    return seep::solver_entry(NSOLV).name;
}

} // namespace

SolverChoice choose_solver(const Model& model, const Mesh& mesh, const std::string& controls) {
    std::ostringstream said;
    said << "solver: " << name_of(model.NSOLV);
    const std::optional<seep::Controls> c = controls_of(controls);
    if (!c) return {model.NSOLV, said.str()};
    // Solvers that do not draw on the pools have no size to check and are kept as given.
    if (!seep::solver_entry(model.NSOLV).pooled) {
        said << " (its work lies outside the pools)";
        return {model.NSOLV, said.str()};
    }
    const std::array<long long, 3> pools = run_pools(model);
    const seep::Storage need = pooled_needs(*c, model.NSOLV, mesh);
    const std::string why = misfit(need, pools);
    if (why.empty()) {
        said << " (needs " << words(need) << "; the run's pools hold " << pools_text(pools) << ")";
        return {model.NSOLV, said.str()};
    }
    std::ostringstream raise;
    // Suggests each pool raised to at least the need: a need of (900, 300, 50) against pools (500,
    // 400, 60) gives [900, 400, 60].
    raise << "solver.pools = "
          << pools_text({std::max(need.BS, pools[0]), std::max(need.BD, pools[1]),
                         std::max(need.IB, pools[2])})
          << " with the same sizes on lines 12-14 of the run's WORK.LST";
    std::ostringstream refusal;
    // A solver the model names explicitly is refused at its solver key instead of being replaced.
    if (model.solver_given) {
        refusal << "the " << name_of(model.NSOLV) << " solver needs " << words(need)
                << " for these " << mesh.nodes() << " nodes: " << why << ". Give " << raise.str()
                << ", or kind = \"cholesky\" (no pools)";
        fail_at(model.path, model.solver_origin, refusal.str());
    }
    // Code 2 is the solver taken when the pooled one does not fit; the message names it through
    // the solver table.
    constexpr int kCholesky = 2;
    std::ostringstream chosen;
    chosen << "solver: " << name_of(kCholesky)
           << " (its work lies outside the pools), as the band solver would need " << words(need)
           << ": " << why << "; for the band solver give kind = \"band\" and " << raise.str();
    return {kCholesky, chosen.str()};
}

} // namespace build
