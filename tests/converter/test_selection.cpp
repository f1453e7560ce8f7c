#include "converter/step_choice.hpp"
#include "converter/target_table.hpp"

#include "common/app/failure.hpp"

#include <gtest/gtest.h>

namespace {

using conv::StepChoice;
using conv::StepEntry;

// A run with a steady step, a transient stage and, after a stage change, a
// second stage whose numbering starts again.
const std::vector<StepEntry> kRun = {{0, 0.0}, {1, 0.5}, {2, 1.0}, {0, 0.0}, {1, 0.2}, {2, 0.4}};

struct ChoiceCase {
    const char* text; // --step text, or "" with a dialogue answer
    int NSEL;
    std::vector<bool> selected;
};

class Choice : public ::testing::TestWithParam<ChoiceCase> {};

TEST_P(Choice, SelectsTheTriples) {
    const ChoiceCase& c = GetParam();
    const StepChoice choice =
        *c.text ? conv::parse_step_choice(c.text) : conv::choice_of_answer(c.NSEL);
    EXPECT_EQ(conv::select_steps(choice, kRun), c.selected) << c.text << " " << c.NSEL;
}

INSTANTIATE_TEST_SUITE_P(
    Table, Choice,
    ::testing::Values(
        // Dialogue: below 0 every triple; n every triple numbered n; 0 the
        // steady triples and the last one.
        ChoiceCase{"", -1, {1, 1, 1, 1, 1, 1}}, ChoiceCase{"", 2, {0, 0, 1, 0, 0, 1}},
        ChoiceCase{"", 0, {1, 0, 0, 1, 0, 1}}, ChoiceCase{"", 7, {0, 0, 0, 0, 0, 0}},
        // Command line: last is the last triple only; 0 names the steady ones.
        ChoiceCase{"all", 0, {1, 1, 1, 1, 1, 1}}, ChoiceCase{"last", 0, {0, 0, 0, 0, 0, 1}},
        ChoiceCase{"0", 0, {1, 0, 0, 1, 0, 0}}, ChoiceCase{"1,2", 0, {0, 1, 1, 0, 1, 1}},
        ChoiceCase{"2,9", 0, {0, 0, 1, 0, 0, 1}}));

TEST(StepChoiceText, MalformedListsAreUsageErrors) {
    for (const char* bad : {"", "1,", ",1", "1,,2", "x", "1.5", "first", "99999999999"}) {
        try {
            conv::parse_step_choice(bad);
            ADD_FAILURE() << "accepted '" << bad << "'";
        } catch (const app::Failure& f) {
            EXPECT_EQ(f.status, app::kBadInput) << bad;
        }
    }
}

TEST(StepChoiceText, TheFileStepsAreListedInRuns) {
    EXPECT_EQ(conv::describe_steps(kRun), "0-2, 0-2");
    EXPECT_EQ(conv::describe_steps({{5, 1.0}}), "5");
    EXPECT_EQ(conv::describe_steps({}), "none");
}

TEST(TargetTable, MenuNumbersAndNamesLeadToTheSameTargets) {
    int menu = 0;
    for (const conv::TargetKind& t : conv::target_kinds()) {
        EXPECT_EQ(t.menu, ++menu) << t.name;
        EXPECT_EQ(conv::target_by_menu(t.menu), &t);
        EXPECT_EQ(conv::target_by_name(t.name), &t);
        EXPECT_EQ(t.label.size(), 8u) << t.name;
    }
    EXPECT_EQ(conv::target_by_menu(0), nullptr);
    EXPECT_EQ(conv::target_by_menu(menu + 1), nullptr);
    EXPECT_EQ(conv::target_by_name("TECPLOT"), nullptr);
}

} // namespace
