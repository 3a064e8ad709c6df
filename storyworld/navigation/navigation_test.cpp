/*
 * Pins down the numeric behaviour of the navigation geometry: polygon comparison and copying,
 * point and segment tests, inflation, small matrices, and conversions between grid cells and world
 * positions. The tests build short literal inputs and share no state. Many expected values can be
 * worked out by hand, and results that pass through a division or rotation are compared with a
 * tolerance.
 */
#include "storyworld/navigation/navigation.h"

#include <gtest/gtest.h>

#include <cmath>

#include "storyworld/navigation/building_grid_algorithm.h"
#include "storyworld/navigation/mat2.h"
#include "storyworld/navigation/matrix3x3.h"
#include "storyworld/navigation/poly.h"

namespace storyworld {
namespace {

using engine::Vector2;
using engine::Vector3;

TEST(NavigationGeometryTest, PolySameComparesPointByPointInOrder) {
    std::vector<Poly> a = {Poly({{0, 0}, {1, 0}, {1, 1}})};
    std::vector<Poly> same = a;
    // The same three corners, starting one vertex later, outline the same triangle, yet Same must
    // reject them because it pairs vertices by index.
    std::vector<Poly> reordered = {Poly({{1, 0}, {1, 1}, {0, 0}})};
    std::vector<Poly> shorter = {Poly({{0, 0}, {1, 0}})};
    std::vector<Poly> none;
    EXPECT_TRUE(Poly::Same(&a, &a));
    EXPECT_TRUE(Poly::Same(&a, &same));
    EXPECT_TRUE(Poly::Same(nullptr, nullptr));
    EXPECT_FALSE(Poly::Same(&a, nullptr));
    EXPECT_FALSE(Poly::Same(nullptr, &a));
    EXPECT_FALSE(Poly::Same(&a, &reordered));
    EXPECT_FALSE(Poly::Same(&a, &shorter));
    EXPECT_FALSE(Poly::Same(&a, &none));
    // Offsetting by (1, 2) takes the third vertex from (1, 1) to (2, 3); the source array must
    // keep its own values.
    std::vector<Poly> moved = Poly::offset(a, 1, 2);
    EXPECT_EQ(moved[0].polyUV[2].x, 2.0f);
    EXPECT_EQ(moved[0].polyUV[2].y, 3.0f);
    EXPECT_EQ(a[0].polyUV[2].x, 1.0f);
    EXPECT_FALSE(Poly::handleList(std::nullopt).has_value());
    EXPECT_EQ(Poly::handle({{{0, 0}}, {{1, 1}, {2, 2}}}).size(), 2u);
}

TEST(NavigationGeometryTest, PointInPolygonAndSegmentRules) {
    // The slanted side is x + y = 3, so (1, 1) with sum 2 lies inside and (2, 2) with sum 4 lies
    // outside.
    const std::vector<Vector2> tri = {{0, 0}, {3, 0}, {0, 3}};
    EXPECT_FALSE(Navigation::PointInsidePolygon({}, {0, 0}));
    EXPECT_TRUE(Navigation::PointInsidePolygon(tri, {1, 1}));
    EXPECT_FALSE(Navigation::PointInsidePolygon(tri, {2, 2}));
    // One containing polygon is enough: the point misses the first triangle and hits the second.
    EXPECT_TRUE(Navigation::IsPointInPolys({1, 1}, {Poly({{5, 5}, {6, 5}, {6, 6}}), Poly(tri)}));

    struct Case {
        Vector2 a, b, c, d;
        bool crossEx, cross;
    };
    // SegmentsCrossEx accepts a shared end point and SegmentsCross does not; parallel segments
    // cross in neither, even where they overlap.
    const Case cases[] = {
        {{0, 0}, {1, 0}, {1, 0}, {1, 1}, true, false},        // shared end point
        {{-0.5f, 0}, {0.5f, 0}, {0, -0.5f}, {0, 0.5f}, true, true},  // proper crossing
        {{0, 0}, {2, 0}, {1, 0}, {3, 0}, false, false},       // parallel, overlapping
        {{0, 0}, {1, 0}, {2, -1}, {2, 1}, false, false},      // apart
        {{0, 0}, {1, 1}, {0, 1}, {1, 0}, true, true},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Navigation::SegmentsCrossEx(c.a, c.b, c.c, c.d), c.crossEx) << c.a << c.b << c.c << c.d;
        EXPECT_EQ(Navigation::SegmentsCross(c.a, c.b, c.c, c.d), c.cross) << c.a << c.b << c.c << c.d;
    }
    // Rectangles that touch at the single corner (1, 1) count as crossing, while a gap of 0.01 in
    // x separates them.
    EXPECT_TRUE(Navigation::IsRectCross({0, 0}, {1, 1}, {1, 1}, {2, 2}));
    EXPECT_FALSE(Navigation::IsRectCross({0, 0}, {1, 1}, {1.01f, 0}, {2, 2}));
    EXPECT_FLOAT_EQ(Navigation::magnitude(3, 4), 5.0f);
    EXPECT_FLOAT_EQ(Navigation::sqrMagnitude(3, 4), 25.0f);
}

TEST(NavigationGeometryTest, CornerTurnAndInflation) {
    const std::vector<Vector2> square = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};  // counter-clockwise
    // The function returns true for a left turn, which a counter-clockwise square has at each
    // corner; the collinear vertex below has no turn and gives false.
    for (size_t i = 0; i < square.size(); ++i) EXPECT_TRUE(Navigation::PointIsConcave(square, i));
    const std::vector<Vector2> straight = {{0, 0}, {1, 0}, {2, 0}, {1, 1}};
    EXPECT_FALSE(Navigation::PointIsConcave(straight, 1));
    // A positive distance moves the edges to their left, so a counter-clockwise outline shrinks:
    // corner (0, 0) goes to (0.05, 0.05).
    const std::vector<Vector2> in = Navigation::InflatePolygon(square, 0.05f);
    ASSERT_EQ(in.size(), 4u);
    EXPECT_NEAR(in[0].x, 0.05f, 1e-6);
    EXPECT_NEAR(in[0].y, 0.05f, 1e-6);
    EXPECT_NEAR(in[1].x, 0.95f, 1e-6);
    EXPECT_NEAR(in[1].y, 0.05f, 1e-6);
    // A clockwise hole moves out of itself, into the walkable area around it.
    const std::vector<Vector2> hole = {{0, 0}, {0, 1}, {1, 1}, {1, 0}};
    const std::vector<Vector2> out = Navigation::InflatePolygon(hole, 0.05f);
    EXPECT_NEAR(out[0].x, -0.05f, 1e-6);
    EXPECT_NEAR(out[0].y, -0.05f, 1e-6);
    // A repeated vertex has no direction to one side.
    const std::vector<Vector2> dup = {{0, 0}, {0, 0}, {1, 0}, {0, 1}};
    // Vertices 0 and 1 coincide, so the edge between them has length zero, and dividing by that
    // length would give NaN.
    EXPECT_TRUE(std::isfinite(Navigation::InflatePolygon(dup, 0.05f)[1].x));
}

TEST(NavigationGeometryTest, MatricesInvertMultiplyAndApply) {
    // The determinant is 1 * 4 - 2 * 2 = 0, so there is no inverse to return.
    EXPECT_FALSE(Mat2(1, 2, 2, 4).invert().has_value());
    const Mat2 m(2, 1, 1, 1);
    const Mat2 inv = *m.invert();
    // m takes (3, -2) to (4, 1), and the inverse has to bring that back.
    const Vector2 v = inv.apply(m.apply({3, -2}));
    EXPECT_NEAR(v.x, 3.0f, 1e-5);
    EXPECT_NEAR(v.y, -2.0f, 1e-5);
    EXPECT_EQ(m.data().y, 1.0f);

    EXPECT_FALSE(Matrix3x3().invert().has_value());
    const Matrix3x3 a({2, 0, 1}, {1, 3, 0}, {0, 1, 4});
    EXPECT_EQ(a.m01, 1.0f);  // column 1 fills m01, m11, m21
    EXPECT_EQ(a.m21, 0.0f);
    // The determinant is 25, so the inverse exists; indices 0, 4 and 8 of the row-by-row list
    // below are the diagonal.
    const Matrix3x3 id = a * *a.invert();
    const float cells[] = {id.m00, id.m01, id.m02, id.m10, id.m11, id.m12, id.m20, id.m21, id.m22};
    for (int k = 0; k < 9; ++k) EXPECT_NEAR(cells[k], (k % 4 == 0) ? 1.0f : 0.0f, 1e-5) << k;
    // Row vector times the matrix.
    const Vector3 p = a * Vector3(1, 2, 3);
    EXPECT_FLOAT_EQ(p.x, 2 * 1 + 0 * 2 + 1 * 3);
    EXPECT_FLOAT_EQ(p.y, 1 * 1 + 3 * 2 + 0 * 3);
    EXPECT_FLOAT_EQ(p.z, 0 * 1 + 1 * 2 + 4 * 3);
}

TEST(NavigationGeometryTest, GridConversionsRoundTrip) {
    using B = BuildingGridAlgorithm;
    EXPECT_NEAR(B::WholeRotationMat().m11, 0.8944276f, 1e-6);
    EXPECT_NEAR(B::WholeRotationMat().m12, 0.4472128f, 1e-6);
    EXPECT_NEAR(B::YRotationSin, -0.6f, 1e-5);
    EXPECT_NEAR(B::YRotationCos, 0.8f, 1e-5);
    const Vector3 line = B::getXYByRowColForLine(3, 5);
    // Row 3 and column 5 come back as y 1.5 and x 2.5: a cell measures 0.5 along the grid axes,
    // and rows count along y.
    const Vector3 o = B::getOriginXY(line.x, line.y);
    EXPECT_NEAR(o.x, 2.5f, 1e-5);
    EXPECT_NEAR(o.y, 1.5f, 1e-5);
    const Vector3 centre = B::getXYByRowCol(3, 5);
    EXPECT_EQ(B::getRowColByXY(centre.x, centre.y), std::make_pair(3, 5));
    // Grid-axes x of -0.1 lies in column -1 (floor, not truncation).
    const Vector3 w = B::getXYByRowColForLine(0.5f, -0.2f);
    EXPECT_EQ(B::getRowColByXY(w.x, w.y).second, -1);
    EXPECT_NEAR(Vector2(B::getOriginXY(1, 0).x, B::getOriginXY(1, 0).y).magnitude(), 0.79057f, 1e-4);
    const Vector2 t = B::transformXY(1, 0);
    EXPECT_NEAR(t.x, B::WholeRotationMat().m11, 1e-6);

    using N = NPCGridAlgorithm;
    const Vector3 nc = N::getXYByRowCol(-4, 7);
    // Negative rows must survive the round trip too.
    EXPECT_EQ(N::getRowColByXY(nc.x, nc.y), std::make_pair(-4, 7));
    EXPECT_NEAR(N::WholeRotationMat().m12, -0.5f, 1e-6);
}

}  // namespace
}  // namespace storyworld
