// Planning the members: the draws of each method, the distributions'
// transforms, and members.csv byte for byte from the same seed.
#include "study/sampling.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numeric>
#include <set>

namespace study {
namespace {

// The sd of 0.3 on a mean of 1.0 is checked below as the draws' own spread (sd/mean = 0.3), not
// the spread of their logarithms.
Parameter lognormal_k() {
    Parameter p;
    p.name = "k";
    p.distribution = Distribution::LogNormal;
    p.mean = 1.0;
    p.sd = 0.3;
    return p;
}

// Seed 1 is the default, so tests that pass no seed plan the same members. Grid tests pass 0
// members because a grid's count comes from its values.
Study sampled(Method method, long long members, std::vector<Parameter> params,
              std::uint64_t seed = 1) {
    Study s;
    s.path = "study.toml";
    s.sampling.method = method;
    s.sampling.members = members;
    s.sampling.seed = seed;
    s.parameters = std::move(params);
    return s;
}

// The j-th value of every row, in member order.
std::vector<double> column(const MemberTable& t, std::size_t j) {
    std::vector<double> v;
    for (const auto& row : t.rows) v.push_back(row[j]);
    return v;
}

Parameter uniform01(const char* name) {
    Parameter p;
    p.name = name;
    p.distribution = Distribution::Uniform;
    p.min = 0.0;
    p.max = 1.0;
    return p;
}

Parameter listed(const char* name, std::vector<double> values) {
    Parameter p;
    p.name = name;
    p.distribution = Distribution::List;
    p.values = std::move(values);
    return p;
}

// The draws are fixed by std::mt19937_64 and the transforms written here:
// these values are what every machine must plan for seed 1.
TEST(Sampling, MonteCarloMembersAreTheSameOnEveryMachine) {
    Study s = sampled(Method::MonteCarlo, 4, {lognormal_k()});
    const MemberTable t = plan_members(s);
    EXPECT_EQ(members_csv(t), "member,k\n1,0.6918213448\n2,0.6941906484\n3,0.9239686433\n"
                              "4,0.5273404549\n");
    Study again = sampled(Method::MonteCarlo, 4, {lognormal_k()});
    EXPECT_EQ(members_csv(plan_members(again)), members_csv(t));
    // Seed 2 must give a different table than seed 1.
    Study other = sampled(Method::MonteCarlo, 4, {lognormal_k()}, 2);
    EXPECT_NE(members_csv(plan_members(other)), members_csv(t));
}

TEST(Sampling, LognormalDrawsHaveTheGivenMeanAndVariation) {
    // Twenty thousand draws bring the sample mean and coefficient of variation within the 0.01
    // tolerance.
    Study s = sampled(Method::MonteCarlo, 20000, {lognormal_k()});
    const std::vector<double> k = column(plan_members(s), 0);
    const double mean = std::accumulate(k.begin(), k.end(), 0.0) / double(k.size());
    double sq = 0;
    for (double v : k) sq += (v - mean) * (v - mean);
    // The sample standard deviation divides by n - 1.
    const double sd = std::sqrt(sq / double(k.size() - 1));
    EXPECT_NEAR(mean, 1.0, 0.01);
    EXPECT_NEAR(sd / mean, 0.3, 0.01);
    // A lognormal draw is always positive.
    EXPECT_GT(*std::min_element(k.begin(), k.end()), 0.0);
}

TEST(Sampling, TruncatedAndBoundedDrawsStayWithinTheirBounds) {
    Parameter normal;
    normal.name = "h";
    normal.distribution = Distribution::Normal;
    normal.mean = 0.0;
    normal.sd = 1.0;
    normal.min = -0.5;
    normal.max = 2.0;
    Parameter logu;
    logu.name = "q";
    logu.distribution = Distribution::LogUniform;
    logu.min = 1e-3;
    logu.max = 1e-1;
    // The normal is cut to [-0.5, 2.0], the log-uniform runs over two decades, and the listed
    // parameter may take only 3, 5 or 7.
    Study s = sampled(Method::MonteCarlo, 3000, {normal, logu, listed("n", {3, 5, 7})});
    const MemberTable t = plan_members(s);
    int below_centre = 0; // log-uniform: half the draws below the geometric middle
    std::set<double> listed;
    for (const auto& row : t.rows) {
        EXPECT_GE(row[0], -0.5);
        EXPECT_LE(row[0], 2.0);
        EXPECT_GE(row[1], 1e-3);
        EXPECT_LE(row[1], 1e-1);
        below_centre += row[1] < 1e-2;
        listed.insert(row[2]);
    }
    // The geometric middle of 1e-3 and 1e-1 is sqrt(1e-4) = 1e-2, so about half of the 3000 draws
    // fall below it; 0.04 allows for sampling noise.
    EXPECT_NEAR(below_centre / 3000.0, 0.5, 0.04);
    // Over 3000 draws, every listed value turns up and no other value does.
    EXPECT_EQ(listed, (std::set<double>{3, 5, 7}));
}

TEST(Sampling, LatinHypercubeDrawsOnceFromEachStratum) {
    // Fifty members of two uniform [0, 1] parameters give fifty strata per parameter, each 0.02
    // wide.
    Study s = sampled(Method::LatinHypercube, 50, {uniform01("a"), uniform01("b")}, 7);
    const MemberTable t = plan_members(s);
    for (std::size_t j = 0; j < 2; ++j) {
        std::set<int> strata;
        // floor(v * 50) is the stratum of v; for example, 0.437 falls in stratum 21.
        for (double v : column(t, j)) strata.insert(int(std::floor(v * 50)));
        // Fifty distinct strata among fifty draws means exactly one draw per stratum.
        EXPECT_EQ(strata.size(), 50u) << "parameter " << j;
    }
    EXPECT_NE(column(t, 0), column(t, 1)); // the strata are shuffled apart
}

TEST(Sampling, GridTakesEveryCombinationFirstParameterSlowest) {
    // Two values times three values gives six members. a changes only after b has gone through all
    // its values.
    Study s = sampled(Method::Grid, 0, {listed("a", {1, 2}), listed("b", {10, 20, 30})});
    EXPECT_EQ(members_csv(plan_members(s)),
              "member,a,b\n1,1,10\n2,1,20\n3,1,30\n4,2,10\n5,2,20\n6,2,30\n");
}

} // namespace
} // namespace study
