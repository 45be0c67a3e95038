// The scene object's per-frame step, positions and screen rectangles.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "GlScreen.h"
#include "gui/ObjectGL.h"

namespace {

// An object that draws nothing, so the tests can run the animation step by itself and read the
// base class's state between steps.
class CTestObject : public CObjectGL {
public:
    void Render() override {}
    int HoldFrames() const { return m_nHoldFrames; }
    BOOL SizeChanging() const { return m_bSizeChanging; }
    float ParentAlpha() const { return m_fParentAlpha; }
    const float* Color() const { return m_fColor; }
    // One drawn frame: the step between BeginRender and EndRender.
    void Frame() { StepAnimation(); }
    // The limit keeps a value that never arrives from hanging the test. In that case the result is
    // the limit itself, which fails the callers' checks on the count.
    int FramesUntilReady(int limit = 1000) {
        int n = 0;
        while (!IsReady() && n < limit) {
            Frame();
            ++n;
        }
        return n;
    }
};

// The transform as drawn now. During a smooth move it lags behind Target, which already holds the
// end of the move.
TransformGL Current(const CObjectGL& o) {
    TransformGL tf;
    o.GetTransform(tf);
    return tf;
}

TransformGL Target(const CObjectGL& o) {
    TransformGL tf;
    o.GetTargetTransform(tf);
    return tf;
}

RECT Rect(const CObjectGL& o) {
    RECT rc;
    o.GetScreenRect(rc);
    return rc;
}

class ObjectGL : public ::testing::Test {
protected:
    GlScreen screen{200, 120};
    // A fatal failure here keeps the test body from running, so no test goes on without a usable
    // screen. Its centre, (100, 60), is the origin that object positions are measured from.
    void SetUp() override { ASSERT_TRUE(screen.IsReady()); }
};

TEST_F(ObjectGL, AZeroDepthKeepsTheTargetDepth) {
    CTestObject o;
    o.SetPos(0, 0, 50, FALSE);
    // A z of 0 means that the depth stays as it is, so this call changes x and y only.
    o.SetPos(10, 20, 0, FALSE);
    EXPECT_EQ(Target(o).fTranslateZ, 50.0f);
    EXPECT_EQ(Target(o).fTranslateX, 10.0f);
    EXPECT_EQ(Current(o).fTranslateY, 20.0f);
}

TEST_F(ObjectGL, TheFirstSetPosRecordsTheOriginAndSetScaleDoesNotCount) {
    CTestObject o;
    // Comes before any SetPos to show that scaling doesn't use up the one-time recording of the
    // origin, which then takes (30, 40) and ignores (5, 6).
    o.SetScale(2, 2, 1, FALSE);
    o.SetPos(30, 40, 0, FALSE);
    o.SetPos(5, 6, 0, FALSE);
    EXPECT_EQ(o.GetOriginPosX(), 30.0f);
    EXPECT_EQ(o.GetOriginPosY(), 40.0f);
    // Setting the origin explicitly also moves the object there, so x becomes 1.
    o.SetOriginPos(1, 2, 3, FALSE);
    EXPECT_EQ(o.GetOriginPosZ(), 3.0f);
    EXPECT_EQ(o.GetPosX(), 1.0f);
}

TEST_F(ObjectGL, ASmoothMoveTakesFrameCountStepsAndSnapsOnTheNext) {
    CTestObject o;
    o.SetPos(100, 0, 0, TRUE);
    EXPECT_FALSE(o.IsAnimationDone());
    // The default is 15 frames, so each step is about 6.67. The sum of the steps may miss 100 by a
    // rounding error, so arrival isn't reported until one more frame has set the exact target.
    for (int i = 1; i <= 15; ++i) {
        o.Frame();
        EXPECT_NEAR(Current(o).fTranslateX, 100.0f * i / 15, 0.01f) << "frame " << i;
        EXPECT_FALSE(o.IsAnimationDone()) << "frame " << i;
    }
    o.Frame();
    EXPECT_EQ(Current(o).fTranslateX, 100.0f);
    EXPECT_TRUE(o.IsAnimationDone());
}

// A fixed step that passes its target used to run away for ever.
TEST_F(ObjectGL, AMoveWhoseStepPassesTheTargetStopsThere) {
    // Changing the frame count in mid-move gives steps that no longer fit the way left. In the
    // first case five of 15 steps reach about 33, and a full step of 100 from there would end near
    // 133. The move has to end exactly on the target from either side, also for large distances
    // where float rounding is coarser.
    struct Case {
        float to;
        int framesBefore;
        int newFrameCount;
    } cases[] = {{100, 5, 1}, {-100, 3, 2}, {16000, 7, 1}};
    for (const Case& c : cases) {
        CTestObject o;
        o.SetPos(c.to, 0, 0, TRUE);
        for (int i = 0; i < c.framesBefore; ++i)
            o.Frame();
        o.SetAnimationFrameCount(c.newFrameCount);
        EXPECT_LT(o.FramesUntilReady(), 5) << c.to;
        EXPECT_EQ(Current(o).fTranslateX, c.to);
    }
}

TEST_F(ObjectGL, FramesCountsBelowOneBecomeOne) {
    CTestObject o;
    o.SetAnimationFrameCount(0);
    EXPECT_EQ(o.GetAnimationFrameCount(), 1);
    o.SetAnimationFrameCount(-4);
    EXPECT_EQ(o.GetAnimationFrameCount(), 1);
}

TEST_F(ObjectGL, FadesInBySixthsAndOutByQuarters) {
    // Each frame covers a fixed share of what is left, so the fade slows down: fading in gives
    // 0.167, 0.306, 0.421 and so on. It would never quite arrive, so once the rest is at most 0.05
    // the next frame sets the target.
    struct Case {
        float from, to, rate;
    } cases[] = {{0.0f, 1.0f, 1.0f / 6}, {1.0f, 0.0f, 1.0f / 4}};
    for (const Case& c : cases) {
        CTestObject o;
        o.SetAlpha(c.from, FALSE);
        o.SetAlpha(c.to, TRUE);
        float expected = c.from;
        int frames = 0;
        while (std::fabs(expected - c.to) > 0.05f) {
            expected += (c.to - expected) * c.rate;
            o.Frame();
            ++frames;
            ASSERT_NEAR(o.GetAlpha(), expected, 1e-5f) << "frame " << frames;
        }
        o.Frame();
        EXPECT_EQ(o.GetAlpha(), c.to);
        // Makes sure the loop really followed a gradual fade; it takes 17 frames in and 11 out.
        EXPECT_GT(frames, 5);
    }
}

TEST_F(ObjectGL, AlphaIsLimitedAndHidingKeepsTheRememberedAlpha) {
    CTestObject o;
    o.SetAlpha(1.5f, FALSE);
    EXPECT_EQ(o.GetAlpha(), 1.0f);
    o.SetAlpha(-1.0f, FALSE);
    EXPECT_EQ(o.GetAlpha(), 0.0f);
    o.SetAlpha(0.6f, FALSE);
    // Hiding brings the shown alpha to 0 but keeps 0.6 aside, so that showing the object again can
    // fade back to it without a new SetAlpha.
    o.SetVisible(FALSE, FALSE);
    EXPECT_EQ(o.GetAlpha(), 0.0f);
    o.SetVisible(TRUE, TRUE);
    EXPECT_FALSE(o.IsReady());
    o.FramesUntilReady();
    EXPECT_FLOAT_EQ(o.GetAlpha(), 0.6f);
}

TEST_F(ObjectGL, ASizeSetAtOnceStillHoldsTheObjectTwoFrames) {
    CTestObject o;
    o.SetSizeWH(100, 40, FALSE);
    EXPECT_TRUE(o.SizeChanging());
    // The first frame ends the size change and sets the hold to 2; the next two frames count it
    // down. The object is therefore ready after the third frame, not at once.
    o.Frame();
    EXPECT_FALSE(o.SizeChanging());
    EXPECT_EQ(o.HoldFrames(), 2);
    EXPECT_FALSE(o.IsReady());
    o.Frame();
    EXPECT_FALSE(o.IsReady());
    o.Frame();
    EXPECT_TRUE(o.IsReady());
}

// The change used to end when the height arrived, leaving the width half-way.
TEST_F(ObjectGL, AnAnimatedSizeChangeReachesBothTargets) {
    // In each case width and height need different numbers of frames. In the first the height is
    // already right while the width has 200 pixels to go; in the last the width takes nine frames
    // and the height four. The change may end only when both have arrived.
    struct Case {
        int w, h;
    } cases[] = {{300, 40}, {100, 135}, {15, 0}};
    for (const Case& c : cases) {
        CTestObject o;
        o.SetSizeWH(100, 40, FALSE);
        o.FramesUntilReady();
        o.SetSizeWH(c.w, c.h, TRUE);
        o.FramesUntilReady();
        int size[2];
        o.GetSize(size);
        EXPECT_EQ(size[0], c.w);
        EXPECT_EQ(size[1], c.h);
    }
}

TEST_F(ObjectGL, SizesMoveTenPixelsAFrame) {
    CTestObject o;
    o.SetSizeWH(100, 40, FALSE);
    o.FramesUntilReady();
    o.SetSizeWH(135, 40, TRUE);
    std::vector<int> widths;
    for (int i = 0; i < 4; ++i) {
        o.Frame();
        int size[2];
        o.GetSize(size);
        widths.push_back(size[0]);
    }
    // The last step is cut to the 5 pixels left, so the width doesn't run past 135.
    EXPECT_EQ(widths, (std::vector<int>{110, 120, 130, 135}));
}

TEST_F(ObjectGL, ColoursMoveByAFiftiethAFrame) {
    CTestObject o;
    const float red[4] = {1, 0, 0, 1};
    o.SetColor(red, FALSE);
    const float blue[4] = {0, 0, 1, 1};
    o.SetColor(blue, TRUE);
    // Each channel moves by 0.05 a frame, so going from 1 to 0 takes 20 frames: this one and the
    // 19 counted below.
    o.Frame();
    EXPECT_NEAR(o.Color()[0], 0.95f, 1e-5f);
    EXPECT_NEAR(o.Color()[2], 0.05f, 1e-5f);
    EXPECT_EQ(o.FramesUntilReady(), 19);
    EXPECT_EQ(o.Color()[0], 0.0f);
    EXPECT_EQ(o.Color()[2], 1.0f);
}

TEST_F(ObjectGL, AnAppendedPathPlaysAfterWhatIsPending) {
    CTestObject o;
    // The second path starts at 100 so that each played x shows which path it came from.
    TransformGL first[5], second[5];
    for (int i = 0; i < 5; ++i) {
        first[i].fTranslateX = static_cast<float>(i);
        second[i].fTranslateX = static_cast<float>(100 + i);
    }
    o.LoadAnimatePath(first, 5, TRUE);
    o.Frame();
    o.Frame();
    // Two of the first five entries have been played, so appending leaves 3 + 5 = 8 pending and
    // the played ones are no longer counted.
    o.LoadAnimatePath(second, 5, FALSE);
    ASSERT_EQ(o.GetAnimatePathCount(), 8);
    std::vector<float> xs;
    for (int i = 0; i < 8; ++i) {
        o.Frame();
        xs.push_back(Current(o).fTranslateX);
    }
    EXPECT_EQ(xs, (std::vector<float>{2, 3, 4, 100, 101, 102, 103, 104}));
    EXPECT_TRUE(o.IsAnimationDone());
}

TEST_F(ObjectGL, AReplacingPathStartsAtOnceAndAPathCanBeReloadedFromItself) {
    CTestObject o;
    TransformGL path[3];
    for (int i = 0; i < 3; ++i)
        path[i].fTranslateY = static_cast<float>(10 * i);
    o.LoadAnimatePath(path, 3, TRUE);
    o.Frame();
    // The source is the object's own path, so loading must not destroy the old entries before they
    // are copied. Playing starts over at entry 0, giving y = 0 where the old path would have gone
    // on to 10.
    o.LoadAnimatePath(o.GetAnimatePath(), 3, TRUE);
    o.Frame();
    EXPECT_EQ(Current(o).fTranslateY, 0.0f);
    // A null path or a count of 0 changes nothing: the cursor stays at 1, after the one entry
    // played.
    o.LoadAnimatePath(nullptr, 3, TRUE);
    o.LoadAnimatePath(path, 0, TRUE);
    EXPECT_EQ(o.GetAnimatePathCursor(), 1u);
}

TEST_F(ObjectGL, DisabledObjectsAreAlwaysReady) {
    CTestObject o;
    o.SetPos(50, 0, 0, TRUE);
    EXPECT_FALSE(o.IsReady());
    // Being disabled outweighs both the unfinished move and the hold frames added afterwards, so a
    // disabled object can't keep anyone waiting.
    o.SetEnable(FALSE);
    EXPECT_TRUE(o.IsReady());
    o.AddHoldFrames(3);
    EXPECT_TRUE(o.IsReady());
}

TEST_F(ObjectGL, ScreenRectanglesFollowCentreOriginYUpAndTheAncestors) {
    CTestObject grand, parent, o;
    grand.SetPos(-5, -7, 0, FALSE);
    parent.SetPos(10, 20, 0, FALSE);
    parent.SetParent(&grand);
    o.SetParent(&parent);
    // Odd sizes and a fractional y pin down the rounding: 41 / 2 counts as 20, 21 / 2 as 10 and
    // 20.7 as 20. Cutting off only the final 60 - 10 - 20.7 would give 29 instead of 30.
    o.SetSizeWH(41, 21, FALSE);
    o.SetPos(30, 20.7f, 0, FALSE);
    // Own: left 100 - 20 + 30, top 60 - 10 - 20; moved by (10, -20) and (-5, +7).
    RECT rc = Rect(o);
    EXPECT_EQ(rc.left, 110 + 10 - 5);
    EXPECT_EQ(rc.top, 30 - 20 + 7);
    EXPECT_EQ(rc.right - rc.left, 41);
    EXPECT_EQ(rc.bottom - rc.top, 21);
}

TEST_F(ObjectGL, TheRectangleFollowsTheScaleDrawnAtTheTime) {
    CTestObject o;
    o.SetSizeWH(40, 20, FALSE);
    o.SetScale(2, 2, 1, FALSE);
    RECT rc = Rect(o);
    EXPECT_EQ(rc.right - rc.left, 80);
    int scaled[2];
    o.GetScaledSize(scaled);
    EXPECT_EQ(scaled[0], 80);
    o.SetScale(1, 1, 1, TRUE); // the drawn scale is still 2
    rc = Rect(o);
    EXPECT_EQ(rc.right - rc.left, 80);
}

TEST_F(ObjectGL, HitTestsTakeLeftAndTopButNotRightAndBottom) {
    CTestObject o;
    o.SetSizeWH(40, 20, FALSE);
    o.SetPos(0, 0, 0, FALSE); // 80, 50 .. 120, 70
    struct Case {
        int x, y;
        BOOL hit;
    } cases[] = {{80, 50, TRUE},   {119, 69, TRUE}, {120, 60, FALSE},
                 {100, 70, FALSE}, {79, 60, FALSE}, {100, 49, FALSE}};
    for (const Case& c : cases) {
        TouchPoint pt{c.x, c.y};
        EXPECT_EQ(o.HitTest(&pt), c.hit) << c.x << "," << c.y;
    }
    TouchPoint inside{100, 60};
    o.SetVisible(FALSE, FALSE);
    EXPECT_FALSE(o.HitTest(&inside));
    // Shown again first, so that the next miss can only come from disabling.
    o.SetVisible(TRUE, FALSE);
    o.SetEnable(FALSE);
    EXPECT_FALSE(o.HitTest(&inside));
    EXPECT_FALSE(o.HitTest(nullptr));
}

TEST_F(ObjectGL, OnScreenAndFullyOnScreen) {
    // At x = 80 the right edge is 100 + 20 + 80 = 200, which still fits; at 120 the left edge is
    // 200 and nothing shows. At y = -50 the bottom is exactly 120, and at y = 70 it is 0, so the
    // object is just above the screen.
    struct Case {
        float x, y;
        BOOL on, fully;
    } cases[] = {{0, 0, TRUE, TRUE},     {80, 0, TRUE, TRUE},  {81, 0, TRUE, FALSE},  {119, 0, TRUE, FALSE},
                 {120, 0, FALSE, FALSE}, {0, -50, TRUE, TRUE}, {0, -51, TRUE, FALSE}, {0, 70, FALSE, FALSE}};
    for (const Case& c : cases) {
        CTestObject o;
        o.SetSizeWH(40, 20, FALSE);
        o.SetPos(c.x, c.y, 0, FALSE);
        EXPECT_EQ(o.IsOnScreen(), c.on) << c.x << "," << c.y;
        EXPECT_EQ(o.IsFullyOnScreen(), c.fully) << c.x << "," << c.y;
    }
}

TEST_F(ObjectGL, TheSameParentAgainDoesNotCopyItsAlpha) {
    CTestObject parent, o;
    parent.SetAlpha(0.5f, FALSE);
    o.SetParent(&parent);
    EXPECT_EQ(o.ParentAlpha(), 0.5f);
    parent.SetAlpha(0.25f, FALSE);
    // The alpha is copied when the parent changes, not followed afterwards. Setting the same
    // parent is no change, so 0.5 stays until InheritParentAlpha asks for the new value.
    o.SetParent(&parent);
    EXPECT_EQ(o.ParentAlpha(), 0.5f);
    o.InheritParentAlpha();
    EXPECT_EQ(o.ParentAlpha(), 0.25f);
}

// The matrix is translate, rotate about x, then y, then z, then scale.
TEST_F(ObjectGL, TheTransformIsAppliedInItsOrder) {
    CTestObject o;
    TransformGL tf;
    // Different values on each axis make a swapped axis or a changed order show up in the matrix.
    tf.fScaleX = 2;
    tf.fScaleY = 3;
    tf.fRotateX = 30;
    tf.fRotateY = 40;
    tf.fRotateZ = 50;
    tf.fTranslateX = 7;
    tf.fTranslateY = 8;
    tf.fTranslateZ = 9;
    o.SetTransform(tf);

    glMatrixMode(GL_MODELVIEW);
    // ApplyTransform multiplies onto the current matrix, so both this and the expected one have to
    // start from the identity.
    glLoadIdentity();
    o.ApplyTransform();
    GLfloat actual[16];
    glGetFloatv(GL_MODELVIEW_MATRIX, actual);

    glLoadIdentity();
    glTranslatef(7, 8, 9);
    glRotatef(30, 1, 0, 0);
    glRotatef(40, 0, 1, 0);
    glRotatef(50, 0, 0, 1);
    glScalef(2, 3, 1);
    GLfloat expected[16];
    glGetFloatv(GL_MODELVIEW_MATRIX, expected);
    for (int i = 0; i < 16; ++i)
        EXPECT_NEAR(actual[i], expected[i], 1e-5f) << i;
}

} // namespace
