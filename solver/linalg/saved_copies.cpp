/*
 * Keeps the copies of the matrix, the previous iterate and the step state either in member vectors
 * or on three scratch files. Each save to file rewinds, writes framed records and truncates the
 * file at the write position; each restore rewinds and reads the records back in the same order. A
 * missing or short record is a rec::InputError. In memory, element 0 of each 1-based vector is
 * copied too, but it is never written to a file.
 */
#include "solver/linalg/saved_copies.hpp"

#include "solver/linalg/framed_records.hpp"

#include <algorithm>
#include <filesystem>
#include <stdexcept>
#include <system_error>
#include <utility>

namespace seep {

// The moved-from handle becomes null, so only the new owner closes the file.
ScratchFile::ScratchFile(ScratchFile&& o) noexcept
    : name(std::move(o.name)), f(std::exchange(o.f, nullptr)), size(o.size) {}

ScratchFile& ScratchFile::operator=(ScratchFile&& o) noexcept {
    if (this != &o) {
        if (f) std::fclose(f);
        name = std::move(o.name);
        f = std::exchange(o.f, nullptr);
        size = o.size;
    }
    return *this;
}

ScratchFile::~ScratchFile() {
    if (f) std::fclose(f);
}

namespace {

// An existing file is reused as it stands; a new one is created.
ScratchFile open_scratch(const std::string& name) {
    ScratchFile sf;
    sf.name = name;
    // r+b opens an existing file for update without truncating it; w+b, which creates the file, is
    // tried only when that fails.
    sf.f = std::fopen(name.c_str(), "r+b");
    if (!sf.f) sf.f = std::fopen(name.c_str(), "w+b");
    if (!sf.f) throw rec::InputError(name + ": scratch file cannot be opened");
    std::error_code ec;
    // The size is later compared with the write position to decide whether to truncate. A size
    // that cannot be read counts as 0, so no truncation follows.
    const auto bytes = std::filesystem::file_size(name, ec);
    sf.size = ec ? 0 : static_cast<long long>(bytes);
    return sf;
}

void rewind_file(ScratchFile& sf) {
    if (std::fseek(sf.f, 0, SEEK_SET) != 0) throw rec::InputError(sf.name + ": rewind failed");
}

// A sequential write ends the file: whatever an earlier, longer content left
// behind the new records is cut off.
void end_file_here(ScratchFile& sf) {
    // Flushing first makes ftell and the file on disk agree before the file is resized by name,
    // apart from the open stream.
    std::fflush(sf.f);
    const long pos = std::ftell(sf.f);
    // For example, a file of 70000 bytes rewritten with 40000 bytes of records is cut to 40000; a
    // write that is as long or longer needs no resize.
    if (pos >= 0 && pos < sf.size) {
        std::error_code ec;
        std::filesystem::resize_file(sf.name, static_cast<std::uintmax_t>(pos), ec);
    }
    sf.size = pos;
}

void write_reals(SavedCopies& c, ScratchFile& sf, const double* v, std::size_t n) {
    c.buf.clear();
    put_reals(c.buf, v, n);
    write_record(sf.f, sf.name, c.buf);
}

// The record must hold at least n doubles, and extra bytes are ignored. A missing record and a
// short one give the same message.
void read_reals(SavedCopies& c, ScratchFile& sf, const char* what, double* v, std::size_t n) {
    if (!read_record(sf.f, sf.name, what, c.buf) || !payload_holds(c.buf, n * sizeof(double)))
        throw rec::InputError(sf.name + ": scratch file ends in " + what);
    get_reals(c.buf, 0, v, n);
}

bool in_core(const SavedCopies& c) {
    return c.INCOR != 0;
}

std::size_t nodes(int NUMNP) {
    return static_cast<std::size_t>(std::max(NUMNP, 0));
}

void need(bool ok) {
    if (!ok) throw std::invalid_argument("saved copy: vectors not sized for the mesh");
}

} // namespace

SavedCopies open_saved_copies(const std::string& name2, const std::string& name3,
                              const std::string& name4, int INCOR) {
    SavedCopies c;
    c.INCOR = INCOR;
    c.unit2 = open_scratch(name2);
    c.unit3 = open_scratch(name3);
    c.unit4 = open_scratch(name4);
    return c;
}

void save_matrix(SavedCopies& c, const EquationStore& s) {
    const auto W = static_cast<std::size_t>(s.NWK);
    const std::size_t N = nodes(s.NUMNP);
    need(s.AMAT.size() >= W + 1 && s.RHS.size() >= N + 1);
    // The copy includes element 0, so the restore can copy whole vectors back.
    if (in_core(c)) {
        c.SAVMAT.assign(s.AMAT.begin(), s.AMAT.begin() + static_cast<long>(W) + 1);
        c.SAVGRAV.assign(s.RHS.begin(), s.RHS.begin() + static_cast<long>(N) + 1);
        return;
    }
    rewind_file(c.unit2);
    // For example, NWK = 20000 gives records of 8192, 8192 and 3616 words, then one record for
    // RHS.
    for (std::size_t w = 0; w < W; w += NWSEG)
        write_reals(c, c.unit2, s.AMAT.data() + 1 + w, std::min<std::size_t>(NWSEG, W - w));
    write_reals(c, c.unit2, s.RHS.data() + 1, N);
    end_file_here(c.unit2);
}

void restore_matrix(SavedCopies& c, EquationStore& s) {
    const auto W = static_cast<std::size_t>(s.NWK);
    const std::size_t N = nodes(s.NUMNP);
    need(s.AMAT.size() >= W + 1 && s.RHS.size() >= N + 1);
    if (in_core(c)) {
        // The in-core copies must match the current sizes exactly; a restore after NWK or NUMNP
        // changed is refused rather than copied in part.
        need(c.SAVMAT.size() == W + 1 && c.SAVGRAV.size() == N + 1);
        std::copy(c.SAVMAT.begin(), c.SAVMAT.end(), s.AMAT.begin());
        std::copy(c.SAVGRAV.begin(), c.SAVGRAV.end(), s.RHS.begin());
        return;
    }
    rewind_file(c.unit2);
    // Records come back in the order save_matrix wrote them, so this loop must segment exactly as
    // the save loop does.
    for (std::size_t w = 0; w < W; w += NWSEG)
        read_reals(c, c.unit2, "a matrix segment", s.AMAT.data() + 1 + w,
                   std::min<std::size_t>(NWSEG, W - w));
    read_reals(c, c.unit2, "the gravity record", s.RHS.data() + 1, N);
}

void save_previous(SavedCopies& c, const std::vector<double>& P, int NUMNP) {
    const std::size_t N = nodes(NUMNP);
    need(P.size() >= N + 1);
    if (in_core(c)) {
        c.SAVPREV.assign(P.begin(), P.begin() + static_cast<long>(N) + 1);
        return;
    }
    rewind_file(c.unit3);
    write_reals(c, c.unit3, P.data() + 1, N);
    end_file_here(c.unit3);
}

void fetch_previous(SavedCopies& c, std::vector<double>& PPREV, int NUMNP) {
    const std::size_t N = nodes(NUMNP);
    // PPREV is grown to hold nodes 1..NUMNP but never shrunk.
    PPREV.resize(std::max(PPREV.size(), N + 1));
    if (in_core(c)) {
        need(c.SAVPREV.size() == N + 1);
        std::copy(c.SAVPREV.begin(), c.SAVPREV.end(), PPREV.begin());
        return;
    }
    rewind_file(c.unit3);
    read_reals(c, c.unit3, "the previous iterate", PPREV.data() + 1, N);
}

// Unit 4 holds four records: heads, previous heads and discharges as doubles, then the codes with
// HW.
void save_step_state(SavedCopies& c, const NodalState& st, int NUMNP) {
    const std::size_t N = nodes(NUMNP);
    need(st.P.size() >= N + 1 && st.P1.size() >= N + 1 && st.Q.size() >= N + 1 &&
         st.KODE.size() >= N + 1);
    if (in_core(c)) {
        c.SAVP.assign(st.P.begin(), st.P.begin() + static_cast<long>(N) + 1);
        c.SAVP1.assign(st.P1.begin(), st.P1.begin() + static_cast<long>(N) + 1);
        c.SAVQ.assign(st.Q.begin(), st.Q.begin() + static_cast<long>(N) + 1);
        c.SAVKODE.assign(st.KODE.begin(), st.KODE.begin() + static_cast<long>(N) + 1);
        return;
    }
    rewind_file(c.unit4);
    write_reals(c, c.unit4, st.P.data() + 1, N);
    write_reals(c, c.unit4, st.P1.data() + 1, N);
    write_reals(c, c.unit4, st.Q.data() + 1, N);
    // KODE and HW share one record: N ints followed by one double, with no padding between them.
    c.buf.clear();
    put_ints(c.buf, st.KODE.data() + 1, N);
    put_reals(c.buf, &st.HW, 1);
    write_record(c.unit4.f, c.unit4.name, c.buf);
    end_file_here(c.unit4);
}

void restore_step_state(SavedCopies& c, NodalState& st, int NUMNP) {
    const std::size_t N = nodes(NUMNP);
    need(st.P.size() >= N + 1 && st.P1.size() >= N + 1 && st.Q.size() >= N + 1 &&
         st.KODE.size() >= N + 1);
    if (in_core(c)) {
        need(c.SAVP.size() == N + 1 && c.SAVKODE.size() == N + 1);
        std::copy(c.SAVP.begin(), c.SAVP.end(), st.P.begin());
        std::copy(c.SAVP1.begin(), c.SAVP1.end(), st.P1.begin());
        std::copy(c.SAVQ.begin(), c.SAVQ.end(), st.Q.begin());
        std::copy(c.SAVKODE.begin(), c.SAVKODE.end(), st.KODE.begin());
        return;
    }
    rewind_file(c.unit4);
    read_reals(c, c.unit4, "the saved heads", st.P.data() + 1, N);
    read_reals(c, c.unit4, "the saved previous heads", st.P1.data() + 1, N);
    read_reals(c, c.unit4, "the saved discharges", st.Q.data() + 1, N);
    // For example, NUMNP = 100 with 4-byte ints and 8-byte doubles needs 408 bytes: 400 for the
    // codes and 8 for HW at offset 400.
    const std::size_t bytes = N * sizeof(int) + sizeof(double);
    if (!read_record(c.unit4.f, c.unit4.name, "the saved codes", c.buf) ||
        !payload_holds(c.buf, bytes))
        throw rec::InputError(c.unit4.name + ": scratch file ends in the saved codes");
    get_ints(c.buf, 0, st.KODE.data() + 1, N);
    get_reals(c.buf, N * sizeof(int), &st.HW, 1);
}

void check_outer_disk(int NUMNP, int INCOR, rec::OutChannel& con) {
    // Only file mode with more nodes than NWSEG is refused; memory mode or a small mesh returns at
    // once.
    if (INCOR != 0 || NUMNP <= NWSEG) return;
    rec::write_free(con, {" YOU CANNOT USE OUTER DISK SYSTEM"});
    rec::write_free(con, {" YOU CAN HAVE 2 WAYS AS FOLLOW"});
    rec::write_free(con, {" WAY-1 TO SET [INCOR=1]"});
    rec::write_free(con, {" WAY-2 TO ENLARGE WRITING SEGMENT CAPACITY"});
    rec::write_free(con, {"                     NOW IT IS", 65536, "B."});
    // The lines are written before the throw, so they reach the console even though the run ends
    // here.
    throw rec::PlainStop{};
}

} // namespace seep
