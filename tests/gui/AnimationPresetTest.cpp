// The preset paths that RunAnimation loads.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "GlScreen.h"
#include "gui/AnimationId.h"
#include "gui/AnimationPreset.h"
#include "gui/ObjectGL.h"

namespace {

// Gives CObjectGL an empty Render so that it can be created, and copies the path out. The copy
// matters because keyframes lie in a buffer shared between animations, which a later RunAnimation
// may overwrite.
class CTestObject : public CObjectGL {
public:
    void Render() override {}
    std::vector<TransformGL> Path() const {
        return std::vector<TransformGL>(GetAnimatePath(), GetAnimatePath() + GetAnimatePathCount());
    }
};

TransformGL Current(const CObjectGL& o) {
    TransformGL tf;
    o.GetTransform(tf);
    return tf;
}

// The expected numbers below come from this screen size: slides travel 200 or 120, swings use a
// radius of 100 and tilts one of 60. If the screen is not ready, the assertion in SetUp keeps the
// test body from running.
class AnimationPreset : public ::testing::Test {
protected:
    GlScreen screen{200, 120}; // W 200, H 120
    void SetUp() override { ASSERT_TRUE(screen.IsReady()); }
};

TEST_F(AnimationPreset, SlideInFromTheRightEasesFromTheScreenWidthToRest) {
    CTestObject panel;
    panel.SetUniformScale(1.5f);
    panel.RunAnimation(ANIM_SLIDE_IN_FROM_RIGHT, nullptr);
    std::vector<TransformGL> path = panel.Path();
    ASSERT_EQ(path.size(), 15u);
    EXPECT_NEAR(path.front().fTranslateX, 200.0f, 1e-3f);
    EXPECT_NEAR(path.back().fTranslateX, 0.0f, 1e-3f);
    // Larger than any real step, so the first comparison passes. After that every step must be
    // positive and smaller than the one before, which is what easing to rest means.
    float lastStep = 1e9f;
    for (size_t i = 1; i < path.size(); ++i) {
        float step = path[i - 1].fTranslateX - path[i].fTranslateX;
        EXPECT_GT(step, 0.0f) << i;
        EXPECT_LT(step, lastStep) << i;
        lastStep = step;
    }
    for (const TransformGL& tf : path) {
        // Compared exactly, because a slide has to carry the object's own scale through every
        // keyframe and not recompute it.
        EXPECT_EQ(tf.fScaleX, 1.5f);
        EXPECT_EQ(tf.fScaleZ, 1.5f);
        EXPECT_EQ(tf.fRotateX + tf.fRotateY + tf.fRotateZ, 0.0f);
        EXPECT_EQ(tf.fTranslateY, 0.0f);
    }
    EXPECT_EQ(panel.GetLastAnimationId(), ANIM_SLIDE_IN_FROM_RIGHT);
}

// Ids 20 to 23 enter and end at rest, 24 to 27 start at rest and leave. Positive y is up: id 21
// comes from above at 120, and 27 leaves below at -120.
TEST_F(AnimationPreset, SlidesStartAndEndWhereTheirDirectionSays) {
    struct Case {
        int id;
        // Positions in the first keyframe, 0, and the last, 14.
        float x0, y0, x14, y14;
    } cases[] = {{20, -200, 0, 0, 0}, {21, 0, 120, 0, 0}, {22, 200, 0, 0, 0}, {23, 0, -120, 0, 0},
                 {24, 0, 0, -200, 0}, {25, 0, 0, 0, 120}, {26, 0, 0, 200, 0}, {27, 0, 0, 0, -120}};
    for (const Case& c : cases) {
        CTestObject o;
        o.RunAnimation(c.id, nullptr);
        std::vector<TransformGL> path = o.Path();
        ASSERT_EQ(path.size(), 15u) << c.id;
        EXPECT_NEAR(path.front().fTranslateX, c.x0, 1e-3f) << c.id;
        EXPECT_NEAR(path.front().fTranslateY, c.y0, 1e-3f) << c.id;
        EXPECT_NEAR(path.back().fTranslateX, c.x14, 1e-4f) << c.id;
        EXPECT_NEAR(path.back().fTranslateY, c.y14, 1e-4f) << c.id;
    }
}

TEST_F(AnimationPreset, SwingsTurnOnAHalfScreenCircleAroundTheHomeRotation) {
    struct Case {
        int id;
        // Angles relative to the home rotation, in keyframes 0 and 9. With home at 5, id 1 turns
        // from -85 to 5.
        float theta0, theta9;
    } cases[] = {{1, -90, 0}, {2, 0, 90}, {3, 90, 0}, {4, 0, -90},
                 {5, -90, 0}, {6, 0, 90}, {7, 90, 0}, {8, 0, -90}};
    for (const Case& c : cases) {
        CTestObject o;
        TransformGL home;
        // Neither value is zero, so a swing that ignored the home rotation would fail the checks
        // on both axes.
        home.fRotateY = 5;
        home.fRotateZ = 7;
        o.SetDefaultTransform(home);
        o.RunAnimation(c.id, nullptr);
        std::vector<TransformGL> path = o.Path();
        ASSERT_EQ(path.size(), 10u) << c.id;
        EXPECT_FLOAT_EQ(path[0].fRotateY, 5 + c.theta0) << c.id;
        EXPECT_FLOAT_EQ(path[9].fRotateY, 5 + c.theta9) << c.id;
        EXPECT_EQ(path[0].fRotateZ, 7.0f);
        // At 0 degrees the object stands at rest; at 90 it is a quarter circle of radius W/2 away.
        const TransformGL& rest = c.theta0 == 0 ? path[0] : path[9];
        EXPECT_NEAR(rest.fTranslateX, 0.0f, 1e-3f) << c.id;
        EXPECT_NEAR(rest.fTranslateZ, 0.0f, 1e-3f) << c.id;
        // A quarter turn on radius 100 moves the object 100 along x and 100 along z. The signs
        // differ with the swing, so only the sizes are compared.
        const TransformGL& side = c.theta0 == 0 ? path[9] : path[0];
        EXPECT_NEAR(std::fabs(side.fTranslateX), 100.0f, 1e-3f) << c.id;
        EXPECT_NEAR(std::fabs(side.fTranslateZ), 100.0f, 1e-3f) << c.id;
        EXPECT_EQ(side.fTranslateY, 0.0f);
    }
}

// With n frames the far end is 50 - 50 / n degrees from rest: 45 for 10 frames. One frame gives 0,
// so that path is only the resting position.
TEST_F(AnimationPreset, TiltsUseTheFrameCountAndEndOrStartAtZero) {
    struct Case {
        int id;
        int frames;
        float phiFirst, phiLast; // rotation x
    } cases[] = {{9, 10, -45, 0}, {10, 10, 0, 45}, {11, 10, -45, 0}, {12, 10, 0, -45}, {9, 1, 0, 0}};
    for (const Case& c : cases) {
        CTestObject o;
        o.SetAnimationFrameCount(c.frames);
        o.RunAnimation(c.id, nullptr);
        std::vector<TransformGL> path = o.Path();
        ASSERT_EQ(path.size(), static_cast<size_t>(c.frames)) << c.id;
        EXPECT_NEAR(path.front().fRotateX, c.phiFirst, 1e-4f) << c.id;
        EXPECT_NEAR(path.back().fRotateX, c.phiLast, 1e-4f) << c.id;
        EXPECT_EQ(path.front().fTranslateX, 0.0f);
    }
}

// With r = 60 and 45 degrees, y is 60 - 42.43 = 17.57 and z is -42.43. Id 11 starts at -45
// degrees, so its z has the opposite sign.
TEST_F(AnimationPreset, TiltTranslationsFollowACircleOfHalfTheScreenHeight) {
    CTestObject o;
    o.SetAnimationFrameCount(10);
    o.RunAnimation(10, nullptr);
    // Taken by value, since the vector that Path returns is gone at the end of this statement.
    const TransformGL last = o.Path().back(); // phi = 45
    const double r = 60, phi = 45 * 0.017453292;
    EXPECT_NEAR(last.fTranslateY, r - r * std::cos(phi), 1e-3);
    EXPECT_NEAR(last.fTranslateZ, -r * std::sin(phi), 1e-3);
    o.RunAnimation(11, nullptr);
    EXPECT_NEAR(o.Path().front().fTranslateZ, r * std::sin(phi), 1e-3);
}

// The tilts write one keyframe per frame into the shared buffer, which has 128.
TEST_F(AnimationPreset, TiltsNeverWritePastTheSharedBuffer) {
    for (int id = 9; id <= 12; ++id) {
        CTestObject o;
        // Far more frames than the buffer holds; the path has to be cut to 128 keyframes.
        o.SetAnimationFrameCount(1000);
        o.RunAnimation(id, nullptr);
        std::vector<TransformGL> path = o.Path();
        ASSERT_EQ(path.size(), static_cast<size_t>(CAnimationPreset::kBufferSize)) << id;
        // Still the whole tilt: 50 degrees to or from rest.
        float rest = (id == 9 || id == 11) ? path.back().fRotateX : path.front().fRotateX;
        float far = (id == 9 || id == 11) ? path.front().fRotateX : path.back().fRotateX;
        EXPECT_NEAR(rest, 0.0f, 1e-4f) << id;
        // 50 - 50 / 128 is about 49.61. A path made for 1000 frames and then cut off would miss
        // either this angle or the rest.
        EXPECT_NEAR(std::fabs(far), 50.0f - 50.0f / 128, 1e-3f) << id;
    }
}

TEST_F(AnimationPreset, ZoomWithoutTargetAimsAtTheCentreQuarter) {
    CTestObject o;
    o.RunAnimation(ANIM_ZOOM_INTO_RECT, nullptr);
    std::vector<TransformGL> path = o.Path();
    ASSERT_EQ(path.size(), 15u);
    EXPECT_EQ(path.front().fScaleX, 1.0f);
    // 3W/8 .. 5W/8 is 75 .. 125 and 3H/8 .. 5H/8 is 45 .. 75: both below 64 pixels.
    EXPECT_FLOAT_EQ(path.back().fScaleX, 64.0f / 200);
    EXPECT_FLOAT_EQ(path.back().fScaleY, 64.0f / 120);
    EXPECT_NEAR(path.back().fTranslateX, 0.0f, 1e-4f);
    EXPECT_NEAR(path.back().fTranslateY, 0.0f, 1e-4f);
    EXPECT_EQ(path.back().fScaleZ, 1.0f);
}

// The first two zooms start from rest and the last two return to it. Translations are scaled along
// with the object, so the target's centre lands on the middle of the screen when it is enlarged.
TEST_F(AnimationPreset, ZoomsAimAtTheTargetsScreenRectangle) {
    CTestObject target;
    target.SetSizeWH(100, 80, FALSE);
    target.SetPos(40, 20, 0, FALSE); // rect 90..190 x 0..80: centre 140, 40 -> o = 40, t = 20
    struct Case {
        int id;
        TransformGL first, last;
    };
    auto tf = [](float sx, float sy, float tx, float ty) {
        TransformGL t;
        t.fScaleX = sx;
        t.fScaleY = sy;
        t.fTranslateX = tx;
        t.fTranslateY = ty;
        return t;
    };
    // The target is 100 x 80 on a 200 x 120 screen. Id 30 shrinks to 100/200 and 80/120 and moves
    // to (40, 20). Id 31 enlarges by 200/100 and 120/80 and moves by -40 * 2 and -20 * 1.5. Id 32
    // uses 2 for both axes, so its y is -20 * 2 = -40, and id 33 uses 0.5 for both.
    const Case cases[] = {
        {30, tf(1, 1, 0, 0), tf(0.5f, 2.0f / 3, 40, 20)},
        {31, tf(1, 1, 0, 0), tf(2, 1.5f, -80, -30)},
        {32, tf(2, 2, -80, -40), tf(1, 1, 0, 0)}, // both axes from the width
        {33, tf(0.5f, 0.5f, 40, 20), tf(1, 1, 0, 0)},
    };
    for (const Case& c : cases) {
        CTestObject o;
        o.RunAnimation(c.id, &target);
        std::vector<TransformGL> path = o.Path();
        ASSERT_EQ(path.size(), 15u);
        for (const auto& [got, want] : {std::pair{path.front(), c.first}, std::pair{path.back(), c.last}}) {
            EXPECT_NEAR(got.fScaleX, want.fScaleX, 1e-4f) << c.id;
            EXPECT_NEAR(got.fScaleY, want.fScaleY, 1e-4f) << c.id;
            EXPECT_NEAR(got.fTranslateX, want.fTranslateX, 1e-4f) << c.id;
            EXPECT_NEAR(got.fTranslateY, want.fTranslateY, 1e-4f) << c.id;
        }
    }
}

// Each side of the target is raised to 64 before the scale is taken, so 10 x 10 gives 64/200 =
// 0.32 and 64/120 = 0.53, not 0.05 and 0.08.
TEST_F(AnimationPreset, ATinyTargetCountsAsSixtyFourPixels) {
    CTestObject target, o;
    target.SetSizeWH(10, 10, FALSE);
    target.SetPos(0, 0, 0, FALSE);
    o.RunAnimation(ANIM_ZOOM_INTO_RECT, &target);
    EXPECT_FLOAT_EQ(o.Path().back().fScaleX, 64.0f / 200);
    EXPECT_FLOAT_EQ(o.Path().back().fScaleY, 64.0f / 120);
    // The target stays for a later zoom given none.
    o.RunAnimation(ANIM_ZOOM_INTO_RECT, nullptr);
    EXPECT_FLOAT_EQ(o.Path().back().fScaleX, 64.0f / 200);
}

// The running slide must survive: its 15 keyframes and the cursor, at 1 after one step, stay as
// they were. That the id is also 15 has nothing to do with the length.
TEST_F(AnimationPreset, AnUnknownIdOnlyRecordsItself) {
    CTestObject o;
    o.RunAnimation(ANIM_SLIDE_IN_FROM_LEFT, nullptr);
    o.StepAnimation();
    o.RunAnimation(15, nullptr);
    EXPECT_EQ(o.GetLastAnimationId(), 15);
    EXPECT_EQ(o.GetAnimatePathCount(), 15);
    EXPECT_EQ(o.GetAnimatePathCursor(), 1u);
}

// The jump happens inside RunAnimation, so the transform is read before any further step.
TEST_F(AnimationPreset, RestStopsAnyPathAndJumpsToTheRestingTransform) {
    CTestObject o;
    o.SetPos(30, -20, 0, FALSE);
    o.SetUniformScale(2);
    TransformGL home;
    // The rotation is set only here, so finding 12 afterwards shows that the default transform was
    // used.
    home.fRotateZ = 12;
    home.fScaleX = home.fScaleY = home.fScaleZ = 2;
    home.fTranslateX = 30;
    home.fTranslateY = -20;
    o.SetDefaultTransform(home);
    o.RunAnimation(ANIM_SLIDE_OUT_TO_LEFT, nullptr);
    o.StepAnimation();
    o.RunAnimation(ANIM_REST, nullptr);
    EXPECT_EQ(o.GetAnimatePathCount(), 0);
    EXPECT_EQ(o.GetAnimatePath(), nullptr);
    TransformGL tf = Current(o);
    EXPECT_EQ(tf.fTranslateX, 30.0f);
    EXPECT_EQ(tf.fTranslateY, -20.0f);
    EXPECT_EQ(tf.fRotateZ, 12.0f);
    EXPECT_EQ(tf.fScaleY, 2.0f);
    // With no path left, a step has nothing to play and the object must still count as done.
    o.StepAnimation();
    EXPECT_TRUE(o.IsAnimationDone());
}

// A step applies the keyframe at the cursor and then moves on, so the path is not done until its
// last keyframe has been shown.
TEST_F(AnimationPreset, APathPlaysOneKeyframePerFrameToItsLast) {
    CTestObject o;
    o.RunAnimation(ANIM_SLIDE_OUT_DOWN, nullptr);
    std::vector<TransformGL> path = o.Path();
    for (size_t i = 0; i < path.size(); ++i) {
        EXPECT_FALSE(o.IsAnimationDone()) << i;
        o.StepAnimation();
        // Exact, because the step has to take over the keyframe unchanged.
        EXPECT_EQ(Current(o).fTranslateY, path[i].fTranslateY) << i;
    }
    EXPECT_TRUE(o.IsAnimationDone());
    // A step past the end must leave the object at the last keyframe, neither starting again nor
    // returning to rest.
    o.StepAnimation();
    EXPECT_NEAR(Current(o).fTranslateY, -120.0f, 1e-3f);
}

} // namespace
