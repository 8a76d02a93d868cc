/*
 * Builds paths from lines, polylines and arcs and checks the linked list of elements that results.
 * Kinds and CurvePieces walk that list from First() along next, while other checks read point
 * counts and coordinates directly. The last test fills single elements without a path.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "framework/platform/LGuiPath.h"

namespace {
std::vector<int> Kinds(const LGuiPath& path) {
    std::vector<int> kinds;
    for (const LGuiPathElement* e = path.First(); e; e = e->next) kinds.push_back(e->kind);
    return kinds;
}
int CurvePieces(const LGuiPath& path) {
    int n = 0;
    for (const LGuiPathElement* e = path.First(); e; e = e->next) n += e->kind == kPathCurve;
    return n;
}
}  // namespace

TEST(GuiPath, SecondLineJoinsTheFirst) {
    LGuiPath path;
    path.AddLine(0, 0, 10, 0);
    path.AddLine(10, 5, 20, 5);
    EXPECT_EQ(Kinds(path), (std::vector<int>{kPathMove, kPathLine, kPathPolyline}));
    // The second line starts at (10, 5), not at the current point (10, 0), yet adds no new move:
    // both its ends go into one polyline, which joins them to the figure.
    const LGuiPathElement* poly = path.First()->next->next;
    ASSERT_EQ(poly->pointCount, 2u);
    EXPECT_EQ(poly->points[0].x, 10);
    EXPECT_EQ(poly->points[0].y, 5);
    EXPECT_TRUE(path.started);
}

TEST(GuiPath, PolylineNeedsTwoPoints) {
    LGuiPath path;
    LGuiPoint one{1, 1};
    path.AddPolyline(&one, 1);
    path.AddPolyline(nullptr, 5);
    EXPECT_EQ(path.Count(), 0u);
    LGuiPoint three[] = {{0, 0}, {1, 1}, {2, 0}};
    path.AddPolyline(three, 3);
    EXPECT_EQ(Kinds(path), (std::vector<int>{kPathMove, kPathPolyline}));
    // The first of the three points became the move, which leaves two.
    EXPECT_EQ(path.First()->next->pointCount, 2u);
}

TEST(GuiPath, ArcPiecesAreAtMost45Degrees) {
    // The count is the sweep over 45 rounded up, whatever its sign: 100 / 45 gives 3. It stops at
    // a full turn, so 720 gives 8 like 360.
    struct Case {
        float sweep;
        int pieces;
    } cases[] = {{90, 2}, {100, 3}, {0, 0}, {-90, 2}, {360, 8}, {720, 8}};
    for (const Case& c : cases) {
        LGuiPath path;
        path.AddArc(0, 0, 20, 20, 0, c.sweep);
        EXPECT_EQ(CurvePieces(path), c.pieces) << c.sweep;
    }
}

TEST(GuiPath, ArcEndsOnTheEllipse) {
    // A quarter from 0 degrees: (right, middle) to (middle, bottom) with y downwards.
    LGuiPath path;
    // The box has its centre at (30, 30) and radii 20 and 10, so the arc runs from (50, 30) to
    // (30, 40).
    path.AddArc(10, 20, 40, 20, 0, 90);
    const LGuiPathElement* move = path.First();
    EXPECT_NEAR(move->points[0].x, 50, 1e-4);
    EXPECT_NEAR(move->points[0].y, 30, 1e-4);
    const LGuiPathElement* last = move;
    while (last->next) last = last->next;
    // A curve element holds two control points and then its end point.
    EXPECT_NEAR(last->points[2].x, 30, 1e-4);
    EXPECT_NEAR(last->points[2].y, 40, 1e-4);

    // A negative start angle counts from 360.
    LGuiPath negative, positive;
    negative.AddArc(0, 0, 10, 10, -90, 45);
    positive.AddArc(0, 0, 10, 10, 270, 45);
    EXPECT_FLOAT_EQ(negative.First()->points[0].x, positive.First()->points[0].x);
    EXPECT_FLOAT_EQ(negative.First()->points[0].y, positive.First()->points[0].y);
}

TEST(GuiPath, SetPointsTakesWholeCurves) {
    LGuiPoint pts[7] = {};
    // Curves take points in threes, so 7 stores 6 and reports false; a move keeps one and a close
    // none.
    struct Case {
        int kind;
        uint64_t count;
        bool result;
        uint64_t stored;
    } cases[] = {{kPathCurves, 7, false, 6}, {kPathCurves, 6, true, 6}, {kPathMove, 2, false, 1},
                 {kPathPolyline, 7, true, 7}, {kPathClose, 1, false, 0}, {kPathLine, 0, false, 0}};
    for (const Case& c : cases) {
        LGuiPathElement e(c.kind);
        EXPECT_EQ(e.SetPoints(pts, c.count), c.result) << c.kind;
        EXPECT_EQ(e.pointCount, c.stored) << c.kind;
    }
}
