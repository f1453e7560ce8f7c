#include "converter/interp.hpp"
#include "fixture.hpp"

#include <gtest/gtest.h>

namespace {

conv::Points points_at(std::initializer_list<std::pair<double, double>> xy) {
    conv::Points p;
    p.NPT = static_cast<int>(xy.size());
    p.XP = {0.0};
    p.YP = {0.0};
    for (auto [x, y] : xy) {
        p.XP.push_back(x);
        p.YP.push_back(y);
    }
    const std::size_t n = p.XP.size();
    p.IA.assign(n, 0);
    p.IB.assign(n, 0);
    p.IC.assign(n, 0);
    p.WA.assign(n, 0.0);
    p.WB.assign(n, 0.0);
    p.WC.assign(n, 0.0);
    return p;
}

struct Located {
    int IA, IB, IC;
    double WA, WB, WC;
};

Located at(const conv::Points& p, int k) {
    return {p.IA[k], p.IB[k], p.IC[k], p.WA[k], p.WB[k], p.WC[k]};
}

TEST(PointLocation, FanRuleAndFirstElementWins) {
    const results::Header h = fixture::small_model();
    conv::Points p = points_at({{0.0, 0.0},   // on node 1: quad, first fan triangle
                                {0.25, 0.75}, // quad, second fan triangle (1,5,4)
                                {0.5, 0.5},   // on the quad's diagonal 1-5
                                {1.0, 0.0},   // node 2: in element 1 first
                                {1.75, 0.25}, // triangle 2
                                {2.5, 0.25},  // only inactive element 4 holds it
                                {5.0, 5.0}}); // outside the mesh
    conv::locate_points(h, p);
    const Located on_node = at(p, 1);
    EXPECT_EQ(on_node.IA, 1);
    EXPECT_EQ(on_node.IB, 2);
    EXPECT_EQ(on_node.IC, 5);
    EXPECT_EQ(on_node.WA, 1.0);
    EXPECT_EQ(on_node.WB, 0.0);
    EXPECT_EQ(on_node.WC, 0.0);

    const Located second = at(p, 2);
    EXPECT_EQ(second.IA, 1);
    EXPECT_EQ(second.IB, 5);
    EXPECT_EQ(second.IC, 4);
    // Barycentric weights of (0.25, 0.75) in (0,0), (1,1), (0,1).
    EXPECT_DOUBLE_EQ(second.WA, 0.25);
    EXPECT_DOUBLE_EQ(second.WB, 0.25);
    EXPECT_DOUBLE_EQ(second.WC, 0.5);

    const Located diagonal = at(p, 3);
    EXPECT_EQ(diagonal.IB, 2); // triangle (1,2,5), not (1,5,4)
    EXPECT_DOUBLE_EQ(diagonal.WA, 0.5);
    EXPECT_DOUBLE_EQ(diagonal.WB, 0.0);
    EXPECT_DOUBLE_EQ(diagonal.WC, 0.5);

    EXPECT_EQ(at(p, 4).IA, 1);
    EXPECT_EQ(at(p, 4).WB, 1.0);

    const Located tri = at(p, 5);
    EXPECT_EQ(tri.IA, 2);
    EXPECT_EQ(tri.IB, 3);
    EXPECT_EQ(tri.IC, 6);
    EXPECT_DOUBLE_EQ(tri.WA + tri.WB + tri.WC, 1.0);

    EXPECT_EQ(at(p, 6).IA, 3); // element 4 (3,7,6), inactive but searched
    EXPECT_EQ(at(p, 7).IA, 0);
    EXPECT_EQ(at(p, 7).WA, 0.0);
}

TEST(PointLocation, DegenerateAndClockwiseTrianglesAcceptNothing) {
    results::Header h = fixture::small_model();
    // Element 1 flat (all corners on y = 0), element 2 clockwise.
    h.KX[1] = {1, 2, 3, 3, 1};
    h.KX[2] = {2, 6, 3, 3, 1};
    h.KX[3] = {1, 2, 5, 4, 1};
    conv::Points p = points_at({{1.0, 0.0}, {1.75, 0.25}});
    conv::locate_points(h, p);
    // Node 2 lies on the flat element 1; it is found in the quad (element 3).
    EXPECT_EQ(at(p, 1).IA, 1);
    EXPECT_EQ(at(p, 1).IB, 2);
    EXPECT_EQ(at(p, 1).IC, 5);
    EXPECT_EQ(at(p, 1).WB, 1.0);
    // (1.75, 0.25) lies only in the clockwise triangle 2-6-3.
    EXPECT_EQ(at(p, 2).IA, 0);
}

TEST(PointLocation, TriangleStoredWithFourthNodeZeroIsOneTriangle) {
    results::Header h = fixture::small_model();
    h.KX[2] = {2, 3, 6, 0, 2};
    conv::Points p = points_at({{1.75, 0.25}});
    conv::locate_points(h, p);
    EXPECT_EQ(at(p, 1).IA, 2);
    EXPECT_EQ(at(p, 1).IC, 6);
}

TEST(PointValues, HeadIsTheWeightedTotalHead) {
    const results::Header h = fixture::small_model();
    results::Step s = fixture::small_step(1, 0.5, 0);
    s.P = {0.0, 1.0, 2.0, 3.0, 4.0, 5.0, 6.0, 7.0};
    conv::Points p = points_at({{0.25, 0.75}, {5.0, 5.0}});
    conv::locate_points(h, p);
    const auto dir = fixture::fresh_dir("interp_values");
    {
        rec::OutChannel out = rec::open_out(11, (dir / "pts.txt").string());
        conv::write_points(out, h, s, p);
    }
    const std::string text = fixture::slurp(dir / "pts.txt");
    // H = 0.25 (1 + 0) + 0.25 (5 + 1) + 0.5 (4 + 1) = 4.25; P = 4.25 - 0.75 = 3.5.
    const std::string expected_rows =
        "   0.25000E+00,   0.75000E+00,   0.42500E+01,   0.35000E+01\n"
        "   0.50000E+01,   0.50000E+01,   0.00000E+00,  -0.50000E+01\n";
    ASSERT_GE(text.size(), expected_rows.size());
    EXPECT_EQ(text.substr(text.size() - expected_rows.size()), expected_rows);
    EXPECT_NE(text.find(" TIME,"), std::string::npos);
    EXPECT_NE(text.find("\n         X,             Y,             H,             P\n"),
              std::string::npos);
}

TEST(PointFile, ManyMorePointsThanTheOldLimit) {
    const auto dir = fixture::fresh_dir("interp_many");
    std::string text = "3000\n";
    for (int k = 1; k <= 3000; ++k)
        text += "0.5, " + std::to_string(k % 2 == 0 ? 0.25 : 9.0) + "\n";
    fixture::spit(dir / "POINTS.DAT", text);
    rec::InFile in = rec::open_in((dir / "POINTS.DAT").string());
    conv::Points p = conv::read_points(in);
    ASSERT_EQ(p.NPT, 3000);
    conv::locate_points(fixture::small_model(), p);
    EXPECT_EQ(p.IA[3000], 1);
    EXPECT_EQ(p.IA[2999], 0);
    EXPECT_EQ(p.YP[3000], 0.25);
}

TEST(PointFile, NegativeCountAndMissingPairsAreReported) {
    const auto dir = fixture::fresh_dir("interp_bad");
    fixture::spit(dir / "NEG.DAT", "-3\n");
    fixture::spit(dir / "SHORT.DAT", "2000000000\n1.0 2.0\n");
    rec::InFile neg = rec::open_in((dir / "NEG.DAT").string());
    try {
        conv::read_points(neg);
        FAIL() << "negative count accepted";
    } catch (const rec::InputError& e) {
        EXPECT_NE(std::string(e.what()).find("negative"), std::string::npos) << e.what();
        EXPECT_NE(std::string(e.what()).find("NEG.DAT"), std::string::npos) << e.what();
    }
    rec::InFile shortf = rec::open_in((dir / "SHORT.DAT").string());
    EXPECT_THROW(conv::read_points(shortf), rec::InputError);
}

} // namespace
