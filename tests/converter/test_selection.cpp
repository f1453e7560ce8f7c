#include "converter/driver.hpp"
#include "converter/selection.hpp"

#include <gtest/gtest.h>

namespace {

struct SelectionCase {
    int NSEL;
    int ISTEP;
    bool last;
    bool selected;
};

class Selection : public ::testing::TestWithParam<SelectionCase> {};

TEST_P(Selection, FollowsTheRule) {
    const SelectionCase c = GetParam();
    EXPECT_EQ(conv::step_selected(c.NSEL, c.ISTEP, c.last), c.selected)
        << "NSEL " << c.NSEL << " ISTEP " << c.ISTEP << " last " << c.last;
}

INSTANTIATE_TEST_SUITE_P(
    Table, Selection,
    ::testing::Values(
        // Negative NSEL: every triple, last or not.
        SelectionCase{-1, 0, false, true}, SelectionCase{-1, 7, false, true},
        SelectionCase{-5, 3, true, true},
        // NSEL = n: only triples numbered n, whether last or not.
        SelectionCase{3, 3, false, true}, SelectionCase{3, 3, true, true},
        SelectionCase{3, 2, false, false}, SelectionCase{3, 4, true, false},
        SelectionCase{3, 0, false, false},
        // NSEL = 0: steady triples (step 0) and the last triple whatever its number.
        SelectionCase{0, 0, false, true}, SelectionCase{0, 5, false, false},
        SelectionCase{0, 5, true, true}, SelectionCase{0, 0, true, true}));

TEST(MenuMapping, ThreeAndAboveMoveUpByOne) {
    const int answers[] = {-1, 0, 1, 2, 3, 4, 5, 6, 7};
    const int itrans[] = {-1, 0, 1, 2, 4, 5, 6, 7, 8};
    for (int k = 0; k < 9; ++k) EXPECT_EQ(conv::menu_to_itrans(answers[k]), itrans[k]);
    EXPECT_EQ(conv::menu_to_itrans(3), conv::kFemap);
    EXPECT_EQ(conv::menu_to_itrans(4), conv::kMicroAvs);
    EXPECT_EQ(conv::menu_to_itrans(5), conv::kPlotiq);
    EXPECT_EQ(conv::menu_to_itrans(6), conv::kInterp);
}

} // namespace
