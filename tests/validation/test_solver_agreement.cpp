// Every example runs on every solver with the heads of the band solver:
// within rounding for the sparse Cholesky factor, within the iteration
// tolerances for the conjugate-gradient solvers; and the listings differ
// only in the lines that report the solver (its choice, storage and
// convergence), not in their text elsewhere.
#include "tests/validation/validation_support.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <sstream>

namespace validation {
namespace {

namespace fs = std::filesystem;

struct ExampleRun {
    bool ok = false;
    std::string why;
    results::Header header;
    std::vector<results::Step> steps;
    std::string listing;
};

std::vector<std::string> lines_of(const std::string& text) {
    std::vector<std::string> v;
    std::istringstream in(text);
    for (std::string l; std::getline(in, l);) {
        if (!l.empty() && l.back() == '\r') l.pop_back();
        v.push_back(l);
    }
    return v;
}

// Control record 6 holds NSOLV in columns 61-65.
void set_nsolv(const std::string& path, int nsolv) {
    std::vector<std::string> lines = lines_of(e2e::read_file(path));
    std::string& rec6 = lines.at(5);
    rec6.resize(std::max<std::size_t>(rec6.size(), 70), ' ');
    rec6.replace(60, 5, e2e::I(nsolv, 5));
    std::string text;
    for (const auto& l : lines) text += l + "\n";
    e2e::write_file(path, text);
}

ExampleRun run_example(const std::string& name, int nsolv) {
    ExampleRun r;
    const fs::path src = fs::path(SEEPLINE_SOURCE_DIR) / "examples" / name;
    const std::string dir = e2e::make_dir("agree_" + name + std::to_string(nsolv));
    for (const auto& f : fs::directory_iterator(src))
        fs::copy_file(f.path(), fs::path(dir) / f.path().filename());
    const std::vector<std::string> answers = lines_of(e2e::read_file(dir + "/answers.txt"));
    const std::vector<std::string> work = lines_of(e2e::read_file(dir + "/WORK.LST"));
    auto trimmed = [](std::string s) {
        s.erase(s.find_last_not_of(' ') + 1);
        return s;
    };
    set_nsolv(dir + "/" + trimmed(answers.at(0)), nsolv);
    const e2e::ProgramRun run =
        e2e::run_in(dir, SEEPLINE_SOLVER, e2e::read_file(dir + "/answers.txt"));
    r.why = run.out + run.err;
    r.ok = run.status == 0;
    if (r.ok) {
        r.steps = e2e::read_steps(dir + "/" + trimmed(work.at(3)), r.header);
        r.listing = e2e::read_file(dir + "/" + trimmed(answers.at(1)));
    }
    std::error_code ec;
    fs::remove_all(dir, ec);
    return r;
}

// The listing without the lines that report the solver, with every number
// taken out: what must be the same whatever the solver.
std::vector<std::string> solver_free_text(const std::string& listing) {
    static const char* kSolverLines[] = {"STORAGE REQUIRD", " WORDS  IB=", "STORAGE OUTSIDE",
                                         "SOLVER CHOICE", "CONVERGENCE IN SOLVER"};
    std::vector<std::string> out;
    for (const std::string& l : lines_of(listing)) {
        if (std::any_of(std::begin(kSolverLines), std::end(kSolverLines),
                        [&l](const char* k) { return l.find(k) != std::string::npos; }))
            continue;
        std::string t;
        for (char c : l)
            if (std::isalpha(static_cast<unsigned char>(c)) && c != 'E' && c != 'D') t += c;
        if (!t.empty()) out.push_back(t);
    }
    return out;
}

// The examples leave PCGTOL at its default. A relative correction below it
// leaves an error of the head a few orders of magnitude larger at most on
// these meshes; the Cholesky factor differs from the band elimination in
// rounding only.
constexpr double kDefaultPcgTol = 1e-8;

double allowed_difference(int nsolv, double scale) {
    return nsolv == 2 ? 1e-10 * (1 + scale) : 1e3 * kDefaultPcgTol * (1 + scale);
}

class SolverAgreement : public ::testing::TestWithParam<const char*> {};

TEST_P(SolverAgreement, EverySolverGivesTheBandSolversHeads) {
    const std::string name = GetParam();
    const ExampleRun band = run_example(name, 0);
    ASSERT_TRUE(band.ok) << band.why;
    for (int nsolv : {1, 2, 3}) {
        const ExampleRun other = run_example(name, nsolv);
        ASSERT_TRUE(other.ok) << "NSOLV " << nsolv << ": " << other.why;
        ASSERT_EQ(other.steps.size(), band.steps.size()) << "NSOLV " << nsolv;
        double worst = 0.0, scale = 0.0;
        for (std::size_t k = 0; k < band.steps.size(); ++k) {
            const auto& a = band.steps[k];
            const auto& b = other.steps[k];
            ASSERT_EQ(a.ISTEP, b.ISTEP) << "NSOLV " << nsolv << " record " << k;
            ASSERT_EQ(a.TIME, b.TIME) << "NSOLV " << nsolv << " record " << k;
            for (std::size_t i = 1; i < a.P.size(); ++i) {
                worst = std::max(worst, std::abs(a.P[i] - b.P[i]));
                scale = std::max(scale, std::abs(a.P[i]));
            }
        }
        report(name + ": max |head - band head|", nsolv, worst);
        EXPECT_LE(worst, allowed_difference(nsolv, scale)) << name << " NSOLV " << nsolv;
        EXPECT_EQ(solver_free_text(other.listing), solver_free_text(band.listing))
            << name << " NSOLV " << nsolv;
    }
}

INSTANTIATE_TEST_SUITE_P(Examples, SolverAgreement,
                         ::testing::Values("earth_dam", "ponded_column", "pumping_well",
                                           "recharge"),
                         [](const auto& info) { return std::string(info.param); });

} // namespace
} // namespace validation
