#pragma once
// Addresses of the compressed rows: the row starts IS and the column nodes
// ISP, found from the element connectivity once per run, or read back from
// the address database fort.55 that an earlier searching run wrote.
//
// Two nodes are neighbours when they are corners of one triangle of an active
// element; a quadrilateral is split into (1,2,3) and (1,3,4). A row lists the
// node itself first, then its neighbours in the order an element-by-element
// scan meets them. The scan runs over a node-to-element index instead of all
// elements, which gives the same order at a cost linear in the mesh size.
#include "common/records/records.hpp"
#include "solver/input/mesh.hpp"
#include "solver/linalg/equation_store.hpp"

#include <cstdio>
#include <string>
#include <vector>

namespace seep {

// The address database's name in the working folder.
inline constexpr const char* kAddressDatabaseName = "fort.55";

// The address database: framed binary records (4-byte length before and
// after). 1: NUMNP+1, NWK; 2: IS; 3: ISP. It stays open between the two
// searches and for the rest of the run.
struct AddressDatabase {
    std::string name = kAddressDatabaseName;
    std::FILE* f = nullptr;

    AddressDatabase() = default;
    explicit AddressDatabase(std::string n) : name(std::move(n)) {}
    AddressDatabase(const AddressDatabase&) = delete;
    AddressDatabase& operator=(const AddressDatabase&) = delete;
    AddressDatabase(AddressDatabase&& o) noexcept;
    AddressDatabase& operator=(AddressDatabase&& o) noexcept;
    ~AddressDatabase();
};

// The largest number of distinct nodes in one row, the node itself included.
inline constexpr int kMaxRowNodes = 200;

// Active elements of every node in element order: the elements of node n are
// ELEM[START[n]] .. ELEM[START[n+1]-1] (START 1..NUMNP+1, ELEM 0-based).
struct NodeElements {
    std::vector<int> START;
    std::vector<int> ELEM;
};
NodeElements index_node_elements(const Mesh& m);

// Row starts. IPCGDB = 0: searches (progress line on `con` every 10000 nodes,
// rec::StopCode{0} on a 201st node in a row) and writes records 1 and 2.
// Otherwise reads them: rec::StopCode{1111} after the message when the node
// count differs; a missing, short or inconsistent database is a
// rec::InputError. Sets NSOLV = 1, NUMNP, IS and NWK, and returns NWK.
long long count_rows(EquationStore& s, const Mesh& m, int IPCGDB, AddressDatabase& db,
                     rec::OutChannel& con);

// Column nodes, after count_rows and the storage check: searches and writes
// record 3, or reads it. Sizes ISP, AMAT (NWK words), RHS and CAP.
void fill_columns(EquationStore& s, const Mesh& m, int IPCGDB, AddressDatabase& db,
                  rec::OutChannel& con);

} // namespace seep
