// A built model runs with the storage its run has: the band solver where its
// band fits the work pools, the sparse Cholesky solver (no pools) where it
// does not, and an asked band solver that cannot fit is refused before
// anything is written.
#include "tests/builder/builder_support.hpp"

#include <gtest/gtest.h>

namespace {

// A 30 m square of unstructured triangles, 26,447 nodes: after renumbering
// its band needs 9.4 million words of the second pool, which holds 2.5
// million by default.
const std::string kSquare = R"(L = 30; h = 0.2;
Point(1) = {0, 0, 0, h}; Point(2) = {L, 0, 0, h}; Point(3) = {L, L, 0, h}; Point(4) = {0, L, 0, h};
Line(1) = {1, 2}; Line(2) = {2, 3}; Line(3) = {3, 4}; Line(4) = {4, 1};
Curve Loop(1) = {1, 2, 3, 4}; Plane Surface(1) = {1};
Physical Curve("left") = {4}; Physical Curve("right") = {2};
Physical Surface("body") = {1};
)";

const std::string kModel = R"(mesh = "square.geo"
[soils.sand]
ks = 1.0
theta_s = 0.3
[materials.body]
soil = "sand"
[boundaries.left]
type = "head"
head = 20.0
[boundaries.right]
type = "head"
head = 15.0
)";

// NSOLV of a written file: control record 6, columns 61-65.
int written_solver(const std::string& text) {
    std::size_t at = 0;
    for (int line = 1; line < 6; ++line) at = text.find('\n', at) + 1;
    return std::stoi(text.substr(at + 60, 5));
}

struct ChoiceCase {
    const char* name;
    std::string solver_table; // the model's [solver] table, if any
    std::string pools;        // the run's --pools; empty: the defaults
    int status;               // of the build
    int NSOLV;                // written
    std::string said;         // on the builder's standard output or error
};

TEST(SolverChoice, TheWrittenModelRunsWithThePoolsOfItsRun) {
    const std::string big = "[solver]\nkind = \"band\"\npools = [1500000, 9500000, 1500000]\n";
    for (const ChoiceCase& c : {
             ChoiceCase{"default", "", "", 0, 2,
                        "solver: cholesky (its work lies outside the pools), as the band solver "
                        "would need POOLR 632337, POOLD 9415132, POOLI 393105 words"},
             ChoiceCase{"band asked", "[solver]\nkind = \"band\"\n", "", 2, -1,
                        "model.toml:14: solver.kind: the band solver needs POOLR 632337, POOLD "
                        "9415132, POOLI 393105 words for these 26447 nodes: the equations need "
                        "BD = 9415132 words of POOLD, which holds 2500000 words. Give "
                        "solver.pools = [1500000, 9415132, 1500000]"},
             ChoiceCase{"band with its pools", big, "1500000,9500000,1500000", 0, 0,
                        "solver: band (needs POOLR 632337, POOLD 9415132, POOLI 393105 words; "
                        "the run's pools hold [1500000, 9500000, 1500000])"},
         }) {
        SCOPED_TRACE(c.name);
        const std::string dir = e2e::make_dir("builder_solver_choice");
        e2e::write_file(dir + "/square.geo", kSquare);
        e2e::write_file(dir + "/model.toml", kModel + c.solver_table);
        const e2e::ProgramRun b = buildtest::build_in(dir, "model.toml -o IN.DAT");
        ASSERT_EQ(b.status, c.status) << b.err;
        EXPECT_NE((b.out + b.err).find(c.said), std::string::npos) << b.out << b.err;
        if (c.status != 0) {
            EXPECT_FALSE(e2e::file_exists(dir + "/IN.DAT"));
            continue;
        }
        EXPECT_EQ(written_solver(e2e::read_file(dir + "/IN.DAT")), c.NSOLV);
        // The run ends normally with the pools the builder was told of.
        e2e::write_file(dir + "/WORK.LST", e2e::work_list());
        const std::string pools = c.pools.empty() ? "" : " --pools " + c.pools;
        const e2e::ProgramRun run =
            buildtest::run_command(dir, SEEPLINE_SOLVER, "IN.DAT -q" + pools);
        EXPECT_EQ(run.status, 0) << run.err;
        EXPECT_NE(e2e::read_file(dir + "/fort.110").find("NOMARL"), std::string::npos);
    }
}

} // namespace
