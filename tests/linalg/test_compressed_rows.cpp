/*
 * Checks the compressed row index that count_rows and fill_columns build from a mesh. IS gives
 * each node's first word in ISP, and ISP lists the node itself and then its neighbours. A
 * searching run (IPCGDB 0) writes the index to the address database fort.55, and a reading run
 * (IPCGDB 1) takes it back from there. The tests compare the index with a brute-force scan and
 * check the console messages word for word. They also check the stops for a row that grows too
 * long, for a database made for another node count, and for missing or damaged records.
 */
#include "linalg_helpers.hpp"
#include "solver/linalg/compressed_rows.hpp"
#include "solver/linalg/framed_records.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <random>

using seep::EquationStore;
namespace fs = std::filesystem;

namespace {

struct Run {
    EquationStore s;
    std::string console;
};

// Both searches (IPCGDB = 0) or both reads, with the messages captured.
Run build(const seep::Mesh& m, int IPCGDB, const fs::path& dir) {
    Run r;
    // The IPCGDB in the file name keeps apart the consoles of a searching build and a reading
    // build that share one directory, as the round trip needs.
    const auto out = dir / ("console" + std::to_string(IPCGDB) + ".txt");
    {
        // The channel and the database live only in this block, and the flush comes before the
        // block ends, so the console file is complete when slurp reads it.
        auto con = rec::open_out(6, out.string());
        seep::AddressDatabase db((dir / "fort.55").string());
        seep::count_rows(r.s, m, IPCGDB, db, con);
        seep::fill_columns(r.s, m, IPCGDB, db, con);
        rec::flush(con);
    }
    r.console = linalg_test::slurp(out);
    return r;
}

// Rows found the literal way: every element scanned for every node, with the
// element node range as the only filter.
void literal_rows(const seep::Mesh& m, std::vector<int>& IS, std::vector<int>& ISP) {
    // IS and ISP are 1-based: IS[0] and ISP[0] are unused, IS[1] = 1 and IS[j+1] - IS[j] is the
    // length of row j.
    IS.assign(m.NUMNP + 2, 0);
    ISP.assign(1, 0);
    IS[1] = 1;
    for (int j = 1; j <= m.NUMNP; ++j) {
        // A row opens with its own node and then takes, in scan order and without repeats, the
        // corners of each active triangle that holds j. A quadrilateral counts as the triangles
        // (1,2,3) and (1,3,4), so its corners 2 and 4 never share a row; element (1,2,3,4) gives
        // row 2 = {2,1,3}.
        std::vector<int> row{j};
        for (int n = 1; n <= m.NUMEL; ++n) {
            const auto& k = m.KX[n];
            const int lo = std::min({k[0], k[1], k[2], k[3]});
            const int hi = std::max({k[0], k[1], k[2], k[3]});
            if (k[4] <= 0 || j < lo || j > hi) continue;
            std::vector<std::array<int, 3>> tris{{k[0], k[1], k[2]}};
            if (k[2] != k[3]) tris.push_back({k[0], k[2], k[3]});
            for (const auto& t : tris) {
                if (t[0] != j && t[1] != j && t[2] != j) continue;
                for (int v : t)
                    if (std::find(row.begin(), row.end(), v) == row.end()) row.push_back(v);
            }
        }
        IS[j + 1] = IS[j] + static_cast<int>(row.size());
        ISP.insert(ISP.end(), row.begin(), row.end());
    }
}

std::string free_line(std::initializer_list<rec::Value> v) {
    return rec::format_free(v);
}

} // namespace

TEST(CompressedRows, OneQuadrilateral) {
    auto m = linalg_test::make_mesh(4, {{1, 2, 3, 4, 1}});
    auto r = build(m, 0, linalg_test::scratch_dir("onequad"));
    // The rows {1,2,3,4}, {2,1,3}, {3,1,2,4} and {4,1,3} hold 4+3+4+3 = 14 words, and AMAT has NWK
    // + 1 entries because index 0 is unused.
    EXPECT_EQ(r.s.NWK, 14);
    EXPECT_EQ(r.s.IS, (std::vector<int>{0, 1, 5, 8, 12, 15}));
    EXPECT_EQ(r.s.ISP, (std::vector<int>{0, 1, 2, 3, 4, 2, 1, 3, 3, 1, 2, 4, 4, 1, 3}));
    EXPECT_EQ(r.s.AMAT.size(), 15u);
    EXPECT_EQ(r.console, free_line({" NWK in ADRSK, ", 14LL}));
}

TEST(CompressedRows, InactiveElementAndLonelyNode) {
    // Element 2 would join nodes 2 and 5, but it is inactive; node 6 is in no element.
    auto m = linalg_test::make_mesh(6, {{1, 2, 3, 3, 1}, {2, 5, 3, 3, 0}, {3, 4, 5, 5, 2}});
    auto r = build(m, 0, linalg_test::scratch_dir("inactive"));
    // Node 3 meets 1, 2, 4 and 5 through the two active elements, while node 6 keeps only its
    // diagonal, so IS[7] - IS[6] = 1.
    EXPECT_EQ(r.s.IS, (std::vector<int>{0, 1, 4, 7, 12, 15, 18, 19}));
    EXPECT_EQ(r.s.ISP, (std::vector<int>{0, 1, 2, 3, 2, 1, 3, 3, 1, 2, 4, 5, 4, 3, 5, 5, 3, 4, 6}));
}

TEST(CompressedRows, IndexGivesTheOrderOfTheFullScan) {
    // Mixed triangles and quadrilaterals with scattered numbers, repeated
    // corners and inactive elements.
    std::mt19937 gen(7);
    const int N = 60;
    seep::Mesh m = linalg_test::make_mesh(N, {});
    // The seed is fixed. Corners may repeat, about a third of the elements become triangles, and
    // the material runs from -1 to 3, so two values in five are inactive.
    for (int e = 0; e < 150; ++e) {
        std::array<int, 5> k{};
        for (int a = 0; a < 4; ++a) k[a] = 1 + static_cast<int>(gen() % N);
        if (gen() % 3 == 0) k[3] = k[2];
        k[4] = static_cast<int>(gen() % 5) - 1;
        m.KX.push_back(k);
    }
    m.NUMEL = 150;
    std::vector<int> IS, ISP;
    literal_rows(m, IS, ISP);
    auto r = build(m, 0, linalg_test::scratch_dir("scan"));
    EXPECT_EQ(r.s.IS, IS);
    EXPECT_EQ(r.s.ISP, ISP);
}

TEST(CompressedRows, TwoHundredNodesInARowPassAndOneMoreStops) {
    // A fan of triangles (1, v, v+1): node 1 meets every other node.
    for (int others : {199, 200}) {
        seep::Mesh m = linalg_test::make_mesh(others + 1, {});
        for (int v = 2; v <= others; ++v) m.KX.push_back({1, v, v + 1, v + 1, 1});
        m.NUMEL = others - 1;
        const auto dir = linalg_test::scratch_dir("fan");
        if (others == 199) {
            auto r = build(m, 0, dir);
            EXPECT_EQ(r.s.IS[2] - r.s.IS[1], 200);
        } else {
            try {
                build(m, 0, dir);
                FAIL() << "no stop";
            } catch (const rec::StopCode& stop) {
                EXPECT_EQ(stop.code, 0);
            }
        }
    }
}

TEST(AddressDatabase, ReadBackGivesTheSearchedAddresses) {
    auto m = linalg_test::strip_mesh(4, 6);
    const auto dir = linalg_test::scratch_dir("roundtrip");
    auto searched = build(m, 0, dir);
    const int nwk = static_cast<int>(searched.s.NWK);
    // record lengths: 8, 4(NUMNP+1), 4 NWK, each framed by two 4-byte words
    EXPECT_EQ(fs::file_size(dir / "fort.55"), 16u + 4u * 25 + 8 + 4u * nwk + 8);
    // The second build reads the database the first wrote in the same directory; it must give the
    // same IS, ISP and NWK, and the reading messages in this order.
    auto read = build(m, 1, dir);
    EXPECT_EQ(read.s.IS, searched.s.IS);
    EXPECT_EQ(read.s.ISP, searched.s.ISP);
    EXPECT_EQ(read.s.NWK, searched.s.NWK);
    EXPECT_EQ(read.console, free_line({" START READING PCG-MATRIX"}) +
                                free_line({"NUMNP0,NWK=,", 25, nwk}) +
                                free_line({" FINISH READING PCG-MATRIX-IS"}) +
                                free_line({" NWK in ADRSK, ", static_cast<long long>(nwk)}) +
                                free_line({" START READING PCG-MATRIX-ISP"}) +
                                free_line({" FINISH READING PCG-MATRIX-ISP"}));
}

TEST(AddressDatabase, OtherNodeCountStopsWith1111) {
    auto m = linalg_test::strip_mesh(4, 6);
    const auto dir = linalg_test::scratch_dir("other");
    const int nwk = static_cast<int>(build(m, 0, dir).s.NWK);
    // The mesh now has one more node than the database was searched for, with its coordinates kept
    // in step, so reading reports the stored counts and stops.
    m.NUMNP += 1;
    m.X.push_back(0.0);
    m.Y.push_back(0.0);
    const auto out = dir / "console.txt";
    {
        auto con = rec::open_out(6, out.string());
        seep::AddressDatabase db((dir / "fort.55").string());
        EquationStore s;
        try {
            seep::count_rows(s, m, 1, db, con);
            FAIL() << "no stop";
        } catch (const rec::StopCode& stop) {
            EXPECT_EQ(stop.code, 1111);
        }
        rec::flush(con);
    }
    EXPECT_EQ(linalg_test::slurp(out),
              free_line({" START READING PCG-MATRIX"}) + free_line({"NUMNP0,NWK=,", 25, nwk}) +
                  free_line({"--- PCG-MATRIX ADDRESS DATA BASE DIFFERENT "}));
}

TEST(AddressDatabase, MissingShortOrDamagedDatabaseIsAnInputError) {
    auto m = linalg_test::strip_mesh(3, 3);
    const auto dir = linalg_test::scratch_dir("damaged");
    auto con = rec::sink_out(6);
    {
        EquationStore s;
        seep::AddressDatabase db((dir / "fort.55").string());
        EXPECT_THROW(seep::count_rows(s, m, 1, db, con), rec::InputError);
    }
    {
        // a searching run stopped between the two searches: no record 3
        EquationStore s;
        seep::AddressDatabase db((dir / "fort.55").string());
        seep::count_rows(s, m, 0, db, con);
    }
    {
        EquationStore s;
        seep::AddressDatabase db((dir / "fort.55").string());
        seep::count_rows(s, m, 1, db, con);
        // Records 1 and 2 read back, but the column record is absent, so reading it is an input
        // error.
        EXPECT_THROW(seep::fill_columns(s, m, 1, db, con), rec::InputError);
    }
    build(m, 0, dir);
    {
        // a column node outside the mesh in record 3
        std::string bytes = linalg_test::slurp(dir / "fort.55");
        const int bad = 77;
        // The last four bytes close record 3, so the word just before them is its final column
        // node; 77 lies beyond the nine nodes of this mesh.
        std::memcpy(bytes.data() + bytes.size() - 8, &bad, 4);
        std::ofstream(dir / "fort.55", std::ios::binary) << bytes;
        EquationStore s;
        seep::AddressDatabase db((dir / "fort.55").string());
        seep::count_rows(s, m, 1, db, con);
        EXPECT_THROW(seep::fill_columns(s, m, 1, db, con), rec::InputError);
    }
}

TEST(CompressedRows, TenThousandNodesGiveOneProgressLineEach) {
    auto m = linalg_test::strip_mesh(2, 5000);
    auto r = build(m, 0, linalg_test::scratch_dir("progress"));
    // With ten thousand nodes each search writes exactly one progress line: the COLHT line comes
    // before the NWK line and the ADRSK line after it.
    EXPECT_EQ(r.console, free_line({"sub. COLHT on searching node=", 10000}) +
                             free_line({" NWK in ADRSK, ", r.s.NWK}) +
                             free_line({"sub. ADRSK on searching node=", 10000}));
}
