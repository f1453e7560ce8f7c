#include "solver/control/run_files.hpp"

#include "solver/control/observation_run.hpp"
#include "solver/control/previous_outputs.hpp"
#include "solver/input/control_records.hpp"
#include "solver/linalg/compressed_rows.hpp"
#include "solver/linalg/solver_table.hpp"
#include "solver/results/balance_file.hpp"
#include "solver/results/observation_csv.hpp"
#include "solver/results/phreatic_csv.hpp"

#include "common/app/failure.hpp"
#include "common/app/file_guard.hpp"
#include "common/app/work_list.hpp"

#include <cstdlib>
#include <filesystem>
#include <system_error>
#include <vector>

namespace seep {
namespace {

namespace fs = std::filesystem;

const char* const kScratchRoles[3] = {"first scratch file", "second scratch file",
                                      "third scratch file"};

enum class AddressUse { None, Written, Read };

// Whether the run writes the address database of the compressed rows or
// reads the one an earlier run wrote, from a first look at the control
// records. A deck whose control records cannot be read uses none: the run
// refuses it when it reads them.
AddressUse address_use(const RunOptions& o) {
    try {
        rec::InFile in = rec::open_in(o.input);
        Controls c;
        read_control_records(in, c);
        if (o.solver) c.NSOLV = *o.solver;
        if (solver_entry(c.NSOLV).store != StoreKind::Rows) return AddressUse::None;
        return c.IPCGDB == 0 ? AddressUse::Written : AddressUse::Read;
    } catch (...) {
        return AddressUse::None;
    }
}

// Every file the run reads.
std::vector<app::RoleFile> inputs_of(const RunOptions& o) {
    std::vector<app::RoleFile> in{{"input data file", o.input}};
    if (!o.work_list.empty()) in.push_back({"file list", o.work_list});
    const std::string observe = observation_file_for(o.input, o.observe);
    if (!observe.empty()) in.push_back({"observation file", observe});
    if (address_use(o) == AddressUse::Read)
        in.push_back({"address database", kAddressDatabaseName});
    return in;
}

std::vector<app::RoleFile> status_files() {
    std::vector<app::RoleFile> out;
    for (const char* name : kStatusFiles) out.push_back({"status file", name});
    return out;
}

void take_list(const RunOptions& o, app::PrivateFolder& folder, RunFiles& f) {
    if (o.work_list.empty()) {
        for (int k = 0; k < 3; ++k) f.scratch[k] = folder.file("SCRATCH" + std::to_string(k + 1));
        return;
    }
    const app::WorkList list = app::read_work_list(o.work_list);
    f.scratch = list.scratch;
    f.results = list.results;
    f.pool = list.pool;
    f.pool_line = list.pool_line;
}

} // namespace

std::vector<std::string> kept_outputs(const RunFiles& f) {
    if (f.listing.empty()) return {};
    return {f.listing, f.results, f.balance, observation_file_name(f.listing),
            phreatic_file_name(f.listing)};
}

void clear_status_files(const RunOptions& o) {
    app::refuse_clashes(status_files(), inputs_of(o));
    std::error_code ec;
    for (const char* name : kStatusFiles) fs::remove(name, ec);
}

RunFiles settle_files(const RunOptions& o, app::PrivateFolder& folder) {
    RunFiles f;
    f.input = o.input;
    f.listing = o.listing;
    take_list(o, folder, f);
    if (!o.results.empty()) f.results = o.results;
    if (o.check_only) {
        // Read and check only: every file the run would write is a private one.
        f.listing.clear();
        for (int k = 0; k < 3; ++k) f.scratch[k] = folder.file("SCRATCH" + std::to_string(k + 1));
        f.results = folder.file("RESULTS.BIN");
        return f;
    }
    std::vector<app::RoleFile> out{{"listing", f.listing}};
    for (int k = 0; k < 3; ++k) out.push_back({kScratchRoles[k], f.scratch[k]});
    out.push_back({"results file", f.results});
    f.balance = balance_file_name(f.listing);
    out.push_back({"water-balance file", f.balance});
    for (const app::RoleFile& s : status_files()) out.push_back(s);
    out.push_back({"observations file", observation_file_name(f.listing)});
    out.push_back({"phreatic-line file", phreatic_file_name(f.listing)});
    if (address_use(o) == AddressUse::Written)
        out.push_back({"address database", kAddressDatabaseName});
    // The earlier outputs kept beside the new ones (previous_outputs) must
    // not be inputs either.
    for (const std::string& name : kept_outputs(f))
        out.push_back({"earlier output kept", previous_name(name)});
    app::refuse_clashes(out, inputs_of(o));
    return f;
}

} // namespace seep
