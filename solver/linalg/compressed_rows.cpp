/*
 * Finds the addresses of the compressed rows, IS and ISP, either by scanning each node's active
 * elements through a node-to-element index or by reading them back from the address database.
 * count_rows must run before fill_columns. On the searching path, count_rows writes records 1 and
 * 2 and leaves the file open, and fill_columns appends record 3. On the reading path, count_rows
 * reads and checks the row starts, and fill_columns reads record 3 from where that read stopped.
 * Both searches build rows with gather_row, so the columns fit the counted lengths.
 */
#include "solver/linalg/compressed_rows.hpp"

#include "solver/linalg/framed_records.hpp"

#include <algorithm>
#include <climits>
#include <stdexcept>
#include <utility>

namespace seep {

// The moved-from object keeps no handle, so its destructor cannot close the same file a second
// time.
AddressDatabase::AddressDatabase(AddressDatabase&& o) noexcept
    : name(std::move(o.name)), f(std::exchange(o.f, nullptr)) {}

AddressDatabase& AddressDatabase::operator=(AddressDatabase&& o) noexcept {
    if (this != &o) {
        // Closes this object's own file before it takes over the other's.
        if (f) std::fclose(f);
        name = std::move(o.name);
        f = std::exchange(o.f, nullptr);
    }
    return *this;
}

AddressDatabase::~AddressDatabase() {
    if (f) std::fclose(f);
}

namespace {

// An element counts only when its fifth entry is positive.
bool is_active(const std::array<int, 5>& kx) {
    return kx[4] > 0;
}

// Calls fn(node) once for every distinct corner of element e inside 1..NUMNP.
template <class Fn> void each_distinct_corner(const std::array<int, 5>& kx, int NUMNP, Fn fn) {
    for (int a = 0; a < 4; ++a) {
        const int n = kx[a];
        if (n < 1 || n > NUMNP) continue;
        bool seen = false;
        // Repeated corners count once: corners 5, 7, 9, 9 call fn for 5, 7 and 9.
        for (int b = 0; b < a; ++b) seen = seen || kx[b] == n;
        if (!seen) fn(n);
    }
}

// Appends to `row` (which starts with the node itself) every corner of every
// triangle of node j's active elements, in element order, first meeting only.
void gather_row(const Mesh& m, const NodeElements& idx, int j, std::vector<int>& row) {
    row.clear();
    row.push_back(j);
    auto take = [&row](int v) {
        if (std::find(row.begin(), row.end(), v) != row.end()) return;
        // Only a new node can overflow the row, so the throw comes on the 201st distinct node and
        // never on a repeat.
        if (static_cast<int>(row.size()) == kMaxRowNodes) throw rec::StopCode{0};
        row.push_back(v);
    };
    for (int p = idx.START[j]; p < idx.START[j + 1]; ++p) {
        const auto& kx = m.KX[idx.ELEM[p]];
        const std::array<int, 3> t1{kx[0], kx[1], kx[2]};
        const std::array<int, 3> t2{kx[0], kx[2], kx[3]};
        // When the third and fourth corners coincide, the second triangle (1,3,4) is degenerate,
        // so only (1,2,3) is scanned.
        const int ntri = kx[2] == kx[3] ? 1 : 2;
        for (int t = 0; t < ntri; ++t) {
            const auto& tri = t == 0 ? t1 : t2;
            // A triangle without j adds nothing: for quad 1,2,3,4 and j at corner 2, triangle
            // (1,3,4) is skipped, so corner 4 is not a neighbour of 2.
            if (tri[0] != j && tri[1] != j && tri[2] != j) continue;
            for (int v : tri) take(v);
        }
    }
}

[[noreturn]] void bad_database(const AddressDatabase& db, const std::string& why) {
    throw rec::InputError(db.name + ": address database " + why);
}

void read_database_record(AddressDatabase& db, const char* what, std::size_t bytes,
                          std::vector<unsigned char>& buf) {
    if (!read_record(db.f, db.name, what, buf))
        bad_database(db, std::string("ends before ") + what);
    if (!payload_holds(buf, bytes)) bad_database(db, std::string("too short in ") + what);
}

void search_rows(EquationStore& s, const Mesh& m, rec::OutChannel& con) {
    const NodeElements idx = index_node_elements(m);
    std::vector<int> row;
    row.reserve(kMaxRowNodes);
    long long next = 1;
    // next is the start of the following row: rows of 3 and 4 nodes give IS = 1, 4, 8 and NWK = 7.
    s.IS[1] = 1;
    for (int j = 1; j <= s.NUMNP; ++j) {
        if (j % 10000 == 0) rec::write_free(con, {"sub. COLHT on searching node=", j});
        gather_row(m, idx, j, row);
        next += static_cast<long long>(row.size());
        // The sum is tested in 64 bits before it is narrowed into the int row starts.
        if (next > INT_MAX) throw rec::InputError("compressed rows: more than 2147483646 entries");
        s.IS[j + 1] = static_cast<int>(next);
    }
    s.NWK = next - 1;
}

void write_row_starts(const EquationStore& s, AddressDatabase& db) {
    if (db.f) std::fclose(db.f);
    // Opening with "wb" empties any earlier database before record 1 is written.
    db.f = std::fopen(db.name.c_str(), "wb");
    if (!db.f) bad_database(db, "cannot be created");
    std::vector<unsigned char> buf;
    put_int(buf, s.NUMNP + 1);
    put_int(buf, static_cast<int>(s.NWK));
    write_record(db.f, db.name, buf);
    buf.clear();
    put_ints(buf, s.IS.data() + 1, static_cast<std::size_t>(s.NUMNP) + 1);
    write_record(db.f, db.name, buf);
    std::fflush(db.f);
}

// Every row holds at least its diagonal and the last start closes NWK words,
// so nothing read from the file can address outside the arrays.
void check_row_starts(const EquationStore& s, const AddressDatabase& db) {
    // IS is read from the file, so these checks guard every later index into ISP and AMAT.
    if (s.IS[1] != 1) bad_database(db, "does not start its first row at 1");
    for (int i = 1; i <= s.NUMNP; ++i)
        if (s.IS[i + 1] <= s.IS[i])
            bad_database(db, "has an empty row at node " + std::to_string(i));
    if (s.IS[s.NUMNP + 1] - 1 != s.NWK)
        bad_database(db, "row starts do not match NWK = " + std::to_string(s.NWK));
}

void read_row_starts(EquationStore& s, AddressDatabase& db, rec::OutChannel& con) {
    rec::write_free(con, {" START READING PCG-MATRIX"});
    if (db.f) std::fclose(db.f);
    db.f = std::fopen(db.name.c_str(), "rb");
    if (!db.f) bad_database(db, "not found");
    std::vector<unsigned char> buf;
    read_database_record(db, "record 1", 8, buf);
    const int NUMNP0 = get_int(buf, 0);
    const int nwk = get_int(buf, 4);
    rec::write_free(con, {"NUMNP0,NWK=,", NUMNP0, nwk});
    // Record 1 stores the number of row starts, one more than the number of nodes.
    if (NUMNP0 != s.NUMNP + 1) {
        rec::write_free(con, {"--- PCG-MATRIX ADDRESS DATA BASE DIFFERENT "});
        throw rec::StopCode{1111};
    }
    // NWK is set before record 2 is read, because check_row_starts tests the last start against
    // it.
    s.NWK = nwk;
    read_database_record(db, "record 2", 4 * (static_cast<std::size_t>(s.NUMNP) + 1), buf);
    get_ints(buf, 0, s.IS.data() + 1, static_cast<std::size_t>(s.NUMNP) + 1);
    check_row_starts(s, db);
    rec::write_free(con, {" FINISH READING PCG-MATRIX-IS"});
}

void search_columns(EquationStore& s, const Mesh& m, rec::OutChannel& con) {
    const NodeElements idx = index_node_elements(m);
    std::vector<int> row;
    row.reserve(kMaxRowNodes);
    for (int k = 1; k <= s.NUMNP; ++k) {
        if (k % 10000 == 0) rec::write_free(con, {"sub. ADRSK on searching node=", k});
        gather_row(m, idx, k, row);
        // This gather matches the one the row counts came from, so a length that differs means IS
        // is not for this mesh, and copying would write across the next row.
        if (static_cast<int>(row.size()) != s.IS[k + 1] - s.IS[k])
            throw std::logic_error("column search: row length differs from its count");
        // ISP is 1-based and its word 0 stays unused, so row k begins at ISP[IS[k]].
        std::copy(row.begin(), row.end(), s.ISP.begin() + s.IS[k]);
    }
}

void read_columns(EquationStore& s, AddressDatabase& db, rec::OutChannel& con) {
    rec::write_free(con, {" START READING PCG-MATRIX-ISP"});
    // Reading needs the file that read_row_starts left open just after record 2.
    if (!db.f) throw std::logic_error("column read: row starts were not read");
    std::vector<unsigned char> buf;
    read_database_record(db, "record 3", 4 * static_cast<std::size_t>(s.NWK), buf);
    get_ints(buf, 0, s.ISP.data() + 1, static_cast<std::size_t>(s.NWK));
    for (int i = 1; i <= s.NUMNP; ++i) {
        // Each row must begin with its own node, as gather_row puts it there.
        if (s.ISP[s.IS[i]] != i)
            bad_database(db, "row " + std::to_string(i) + " does not begin with its diagonal");
        // Nodes named by the file are range-checked before any solver uses them as indices.
        for (int k = s.IS[i]; k < s.IS[i + 1]; ++k)
            if (s.ISP[k] < 1 || s.ISP[k] > s.NUMNP)
                bad_database(db, "names node " + std::to_string(s.ISP[k]) + " in row " +
                                     std::to_string(i));
    }
    rec::write_free(con, {" FINISH READING PCG-MATRIX-ISP"});
}

} // namespace

NodeElements index_node_elements(const Mesh& m) {
    NodeElements idx;
    idx.START.assign(static_cast<std::size_t>(m.NUMNP) + 2, 0);
    for (int e = 1; e <= m.NUMEL; ++e)
        if (is_active(m.KX[e]))
            each_distinct_corner(m.KX[e], m.NUMNP, [&idx](int n) { ++idx.START[n + 1]; });
    idx.START[1] = 0;
    // Node 1 in 2 elements and node 2 in 3 give START[2] = 2 and START[3] = 5.
    for (int n = 1; n <= m.NUMNP; ++n) idx.START[n + 1] += idx.START[n];
    idx.ELEM.resize(static_cast<std::size_t>(idx.START[m.NUMNP + 1]));
    // fill holds one write cursor per node, and the second pass runs in element order, so each
    // node's list comes out ascending.
    std::vector<int> fill(idx.START.begin(), idx.START.end());
    for (int e = 1; e <= m.NUMEL; ++e)
        if (is_active(m.KX[e]))
            each_distinct_corner(m.KX[e], m.NUMNP, [&](int n) { idx.ELEM[fill[n]++] = e; });
    return idx;
}

long long count_rows(EquationStore& s, const Mesh& m, int IPCGDB, AddressDatabase& db,
                     rec::OutChannel& con) {
    s.NSOLV = 1;
    s.NUMNP = m.NUMNP;
    s.MBAND = m.MBAND;
    s.IS.assign(static_cast<std::size_t>(m.NUMNP) + 2, 0);
    // ISP stays empty until fill_columns sizes it from NWK.
    s.ISP.clear();
    if (IPCGDB == 0) {
        search_rows(s, m, con);
        write_row_starts(s, db);
    } else {
        read_row_starts(s, db, con);
    }
    return s.NWK;
}

void fill_columns(EquationStore& s, const Mesh& m, int IPCGDB, AddressDatabase& db,
                  rec::OutChannel& con) {
    rec::write_free(con, {" NWK in ADRSK, ", s.NWK});
    s.ISP.assign(static_cast<std::size_t>(s.NWK) + 1, 0);
    if (IPCGDB == 0) {
        search_columns(s, m, con);
        // The searching path needs the file that write_row_starts left open after record 2.
        if (!db.f) throw std::logic_error("column search: the database was not opened");
        std::vector<unsigned char> buf;
        put_ints(buf, s.ISP.data() + 1, static_cast<std::size_t>(s.NWK));
        write_record(db.f, db.name, buf);
        std::fflush(db.f);
    } else {
        read_columns(s, db, con);
    }
    // These arrays are 1-based, so slot 0 is an extra word.
    s.AMAT.assign(static_cast<std::size_t>(s.NWK) + 1, 0.0);
    s.RHS.assign(static_cast<std::size_t>(s.NUMNP) + 1, 0.0);
    s.CAP.assign(static_cast<std::size_t>(s.NUMNP) + 1, 0.0);
}

} // namespace seep
