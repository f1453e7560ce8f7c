/*
 * Tests the saved copies that the solver keeps of the band matrix, the previous iterate and the
 * step state. Each copy is written either to one of the unit files s2, s3 and s4 (INCOR 0) or held
 * in core (INCOR 1), read back after the live data is overwritten, and compared bit for bit. File
 * sizes are checked in bytes: each record is its 8-byte words plus 8 more. Reading a copy that was
 * never written must throw, and the outer-disk check must stop runs past 8192 nodes on file.
 */
#include "linalg_helpers.hpp"
#include "solver/linalg/band_store.hpp"
#include "solver/linalg/saved_copies.hpp"

#include <gtest/gtest.h>

using seep::EquationStore;
namespace fs = std::filesystem;

namespace {

seep::SavedCopies open_in(const fs::path& dir, int INCOR) {
    return seep::open_saved_copies((dir / "s2").string(), (dir / "s3").string(),
                                   (dir / "s4").string(), INCOR);
}

// A band store of NUMNP x MBAND words, every word and gravity value distinct.
EquationStore filled_store(int NUMNP, int MBAND) {
    EquationStore s;
    seep::setup_band(s, NUMNP, MBAND);
    // Word 0 is left alone and every other word gets a distinct value, so a word restored to the
    // wrong place fails the comparison.
    for (std::size_t w = 1; w < s.AMAT.size(); ++w) s.AMAT[w] = 0.5 * static_cast<double>(w);
    for (int i = 1; i <= NUMNP; ++i) s.RHS[i] = -1.0 / i;
    return s;
}

seep::NodalState state(int N, double base) {
    seep::NodalState st;
    st.P.assign(N + 1, 0.0);
    st.P1.assign(N + 1, 0.0);
    st.Q.assign(N + 1, 0.0);
    st.KODE.assign(N + 1, 0);
    for (int i = 1; i <= N; ++i) {
        st.P[i] = base + i;
        st.P1[i] = base - i;
        st.Q[i] = base * i;
        // KODE cycles through 0, 1, -1 for nodes 1, 2, 3, so all three codes are saved.
        st.KODE[i] = i % 3 - 1;
    }
    st.HW = base * 10.0;
    return st;
}

} // namespace

struct MatrixCase {
    int NUMNP, MBAND;
    std::uintmax_t bytes; // size of unit 2: segments of 8192 words, the rest, the gravity record
};

class SavedMatrix : public ::testing::TestWithParam<MatrixCase> {};

TEST_P(SavedMatrix, RoundTripOnFileAndInCore) {
    const auto c = GetParam();
    for (int INCOR : {0, 1}) {
        const auto dir = linalg_test::scratch_dir("matrix" + std::to_string(INCOR));
        auto copies = open_in(dir, INCOR);
        EquationStore s = filled_store(c.NUMNP, c.MBAND);
        const EquationStore kept = s;
        seep::save_matrix(copies, s);
        seep::zero_system(s);
        seep::restore_matrix(copies, s);
        EXPECT_EQ(s.AMAT, kept.AMAT);
        EXPECT_EQ(s.RHS, kept.RHS);
        // In core, s2 still exists but stays empty. On file, the third case has 8193 x 2 = 16386
        // words: two full segments of 8192, a rest of 2, then the 8193-word gravity record.
        EXPECT_EQ(fs::file_size(dir / "s2"), INCOR == 0 ? c.bytes : 0u);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Segments, SavedMatrix,
    ::testing::Values(MatrixCase{100, 7, (700 * 8 + 8) + (100 * 8 + 8)},        // one short record
                      MatrixCase{4096, 4, 2 * (8192 * 8 + 8) + (4096 * 8 + 8)}, // exact multiple
                      MatrixCase{8193, 2, 2 * (8192 * 8 + 8) + (2 * 8 + 8) + (8193 * 8 + 8)}));

TEST(SavedCopies, RewrittenFileHoldsOnlyTheLatestCopy) {
    const auto dir = linalg_test::scratch_dir("rewrite");
    // Opening does not shorten the old 5000-byte file. Only a save rewrites it, leaving one 3-word
    // record of 32 bytes.
    std::ofstream(dir / "s3") << std::string(5000, 'x'); // an old file is reused, then cut
    auto copies = open_in(dir, 0);
    EXPECT_EQ(fs::file_size(dir / "s3"), 5000u);
    std::vector<double> P{0.0, 1.5, -2.5, 3.5}, back(4, 0.0);
    seep::save_previous(copies, P, 3);
    P[2] = 9.0;
    seep::save_previous(copies, P, 3);
    seep::fetch_previous(copies, back, 3);
    EXPECT_EQ(back, P);
    EXPECT_EQ(fs::file_size(dir / "s3"), 3u * 8 + 8);
}

TEST(SavedCopies, PreviousIterateInCore) {
    auto copies = open_in(linalg_test::scratch_dir("previous"), 1);
    std::vector<double> P{0.0, 4.0, 5.0}, back;
    seep::save_previous(copies, P, 2);
    // The in-core copy must not follow later changes to P.
    P[1] = -1.0;
    seep::fetch_previous(copies, back, 2);
    EXPECT_EQ(back, (std::vector<double>{0.0, 4.0, 5.0}));
}

TEST(SavedCopies, StepStateKeepsTheWellLevelOnlyOnFile) {
    for (int INCOR : {0, 1}) {
        const auto dir = linalg_test::scratch_dir("step" + std::to_string(INCOR));
        auto copies = open_in(dir, INCOR);
        const auto saved = state(5, 2.0);
        seep::save_step_state(copies, saved, 5);
        auto st = state(5, 7.0);
        seep::restore_step_state(copies, st, 5);
        EXPECT_EQ(st.P, saved.P);
        EXPECT_EQ(st.P1, saved.P1);
        EXPECT_EQ(st.Q, saved.Q);
        EXPECT_EQ(st.KODE, saved.KODE);
        // HW comes back only from file (2.0 x 10). In core, st keeps its own 7.0 x 10.
        EXPECT_EQ(st.HW, INCOR == 0 ? 20.0 : 70.0);
        if (INCOR == 0) {
            // Three 48-byte records of five doubles (P, P1, Q), then a 36-byte record for KODE and
            // HW.
            EXPECT_EQ(fs::file_size(dir / "s4"), 3u * (40 + 8) + (20 + 8 + 8));
        }
    }
}

TEST(SavedCopies, ReadingWhatWasNeverWrittenIsAnError) {
    auto copies = open_in(linalg_test::scratch_dir("never"), 0);
    EquationStore s = filled_store(10, 2);
    // Nothing was saved, so both reads must refuse rather than return stale or empty data.
    EXPECT_THROW(seep::restore_matrix(copies, s), rec::InputError);
    std::vector<double> back;
    EXPECT_THROW(seep::fetch_previous(copies, back, 10), rec::InputError);
}

TEST(OuterDisk, NodeLimitOfTheScratchFile) {
    const auto dir = linalg_test::scratch_dir("outer");
    // Each run reopens the console, so the captured text belongs to that call alone.
    const auto run = [&](int NUMNP, int INCOR) {
        auto con = rec::open_out(6, (dir / "con").string());
        bool stopped = false;
        try {
            seep::check_outer_disk(NUMNP, INCOR, con);
        } catch (const rec::PlainStop&) {
            stopped = true;
        }
        rec::flush(con);
        return std::make_pair(stopped, linalg_test::slurp(dir / "con"));
    };
    EXPECT_EQ(run(8192, 0), std::make_pair(false, std::string()));
    EXPECT_EQ(run(9000, 1), std::make_pair(false, std::string()));
    const std::string five = rec::format_free({" YOU CANNOT USE OUTER DISK SYSTEM"}) +
                             rec::format_free({" YOU CAN HAVE 2 WAYS AS FOLLOW"}) +
                             rec::format_free({" WAY-1 TO SET [INCOR=1]"}) +
                             rec::format_free({" WAY-2 TO ENLARGE WRITING SEGMENT CAPACITY"}) +
                             rec::format_free({"                     NOW IT IS", 65536, "B."});
    // 8193 nodes x 8 bytes exceeds the 65536-byte segment quoted in the last line. 8192 nodes fit
    // exactly, and in core the limit does not apply.
    EXPECT_EQ(run(8193, 0), std::make_pair(true, five));
}
