// The documents' tables of the names the outside world sees say what the
// programs do: each is compared with the vocabulary the programs read, so a
// kind, a column or a solver added to one and not the other fails here.
#include "common/vocabulary/observation_kinds.hpp"
#include "common/vocabulary/solver_names.hpp"

#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace {

// A file that cannot be opened gives empty text, so the lookups below find nothing and their
// assertions fail.
std::string document(const std::string& name) {
    std::ifstream in(std::string(SEEPLINE_SOURCE_DIR) + "/" + name);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// The line of `text` that starts with `start`; empty when there is none.
std::string line_starting(const std::string& text, const std::string& start) {
    std::istringstream in(text);
    // rfind from position 0 only tests whether the line begins with start.
    for (std::string line; std::getline(in, line);)
        if (line.rfind(start, 0) == 0) return line;
    return "";
}

// Splits a row at each '|': index 0, the leading bar, is skipped, text after the last bar is
// dropped and cells keep their blanks. E.g. "| `a` | `b` |" gives " `a` " and " `b` ".
std::vector<std::string> cells(const std::string& row) {
    std::vector<std::string> out;
    std::string cell;
    for (std::size_t i = 1; i < row.size(); ++i) {
        if (row[i] != '|') {
            cell += row[i];
            continue;
        }
        out.push_back(cell);
        cell.clear();
    }
    return out;
}

// The `quoted` items of a cell, in their order.
std::vector<std::string> quoted(const std::string& cell) {
    std::vector<std::string> out;
    // A backtick without a closing partner ends the scan, so the text after it is ignored.
    for (std::size_t at = cell.find('`'); at != std::string::npos;) {
        const std::size_t end = cell.find('`', at + 1);
        if (end == std::string::npos) break;
        out.push_back(cell.substr(at + 1, end - at - 1));
        at = cell.find('`', end + 1);
    }
    return out;
}

// docs/outputs.md: the rows after "| kind | columns | what |", kind -> columns.
std::map<std::string, std::vector<std::string>> documented_kinds() {
    std::map<std::string, std::vector<std::string>> out;
    std::istringstream in(document("docs/outputs.md"));
    bool inside = false;
    for (std::string line; std::getline(in, line);) {
        // The header and separator rows quote nothing and add no entries; the scan stops at the
        // first line that is empty or not a table row, so only the first such table is read.
        if (line.rfind("| kind | columns |", 0) == 0) inside = true;
        if (!inside) continue;
        if (line.empty() || line[0] != '|') break;
        const std::vector<std::string> row = cells(line);
        if (row.size() < 2) continue;
        // A first cell may quote several kinds, each mapped to the same columns; a kind listed
        // twice keeps its last row.
        for (const std::string& kind : quoted(row[0])) out[kind] = quoted(row[1]);
    }
    return out;
}

TEST(DocumentTables, TheOutputsTableHoldsEveryObservationKindWithItsColumns) {
    std::map<std::string, std::vector<std::string>> documented = documented_kinds();
    for (const vocabulary::ObservationKindName& k : vocabulary::observation_kinds) {
        const std::string kind(k.name);
        std::vector<std::string> columns;
        // Documented columns are written with NAME before the ending the vocabulary gives.
        for (std::string_view end : k.columns) columns.push_back("NAME" + std::string(end));
        ASSERT_TRUE(documented.count(kind)) << "docs/outputs.md has no row for " << kind;
        EXPECT_EQ(documented[kind], columns) << kind;
        // Erasing each checked kind leaves only kinds the document lists and no program knows,
        // reported below.
        documented.erase(kind);
    }
    for (const auto& [kind, columns] : documented)
        ADD_FAILURE() << "docs/outputs.md lists a kind no program knows: " << kind;
}

TEST(DocumentTables, TheStudyQuantitiesRowGivesEachKindsColumnsMainOneFirst) {
    const std::string row = line_starting(document("docs/studies.md"), "| `quantity` |");
    ASSERT_FALSE(row.empty()) << "docs/studies.md has no quantity row";
    for (const vocabulary::ObservationKindName& k : vocabulary::observation_kinds) {
        if (k.main_column.empty()) continue;
        // For a kind K with columns _A and _B and main column _B the expected text is K `B`
        // (default), `A`: the first character of each ending is dropped and the other columns keep
        // vocabulary order.
        std::string words =
            std::string(k.name) + " `" + std::string(k.main_column.substr(1)) + "` (default)";
        for (std::string_view end : k.columns)
            if (end != k.main_column) words += ", `" + std::string(end.substr(1)) + "`";
        EXPECT_NE(row.find(words), std::string::npos) << "expected: " << words << "\nin: " << row;
    }
}

TEST(DocumentTables, TheSolverNamesOfTheReadmeAndTheBuilderGuideAreTheVocabularys) {
    const std::string readme = document("README.md");
    const std::string option = line_starting(readme, "| `--solver NAME` |");
    ASSERT_FALSE(option.empty()) << "README.md has no --solver row";
    std::string usage = "[--solver ", kinds;
    for (const vocabulary::SolverName& s : vocabulary::solver_names) {
        const std::string name(s.name);
        EXPECT_NE(option.find("`" + name + "` (" + std::to_string(s.NSOLV) + ", "),
                  std::string::npos)
            << name << " in " << option;
        // Builds [--solver a|b|...]: the entry with NSOLV 0 gets no separator and every other a
        // leading |; kinds joins the same names, each as `"name"`, with commas.
        usage += (s.NSOLV == 0 ? "" : "|") + name;
        kinds += (s.NSOLV == 0 ? "" : ", ") + ("`\"" + name + "\"`");
    }
    EXPECT_NE(readme.find(usage + "]"), std::string::npos) << usage;
    const std::string kind_row = line_starting(document("docs/building-models.md"), "| `kind` |");
    EXPECT_NE(kind_row.find("| " + kinds + " |"), std::string::npos) << kinds << "\n" << kind_row;
}

} // namespace
