// Control trees: child lists, hit tests through children, animations passed down, transition peers and
// notifications.
#include <gtest/gtest.h>

#include "GlScreen.h"
#include "TestControls.h"

namespace {

// Builds small trees of test controls on a 200 x 120 screen and checks what passes between parent,
// child, peer and owner. Init links a control into its parent's list and Place puts it relative to
// the screen's centre at (100, 60), which is how the touch points are worked out. Much of it
// concerns lifetime: links have to go when either end is destroyed or moved. Transitions advance
// with each rendered frame, so those checks count frames rather than time.
class ControlGL : public ::testing::Test {
protected:
    GlScreen screen{200, 120};
    void SetUp() override { ASSERT_TRUE(screen.IsReady()); }

    static void Init(CControlGL& c, int id, CControlGL* parent) {
        c.Initialize(id, parent, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, 0);
    }
    static void Place(CObjectGL& o, int w, int h, float x, float y) {
        o.SetSizeWH(w, h, FALSE);
        o.SetPos(x, y, 0, FALSE);
    }
};

// Does nothing on purpose: the flag tests need only a callback that is not null.
void Notice(int, int, int, LPARAM, void*) {}

TEST_F(ControlGL, InitializeListsTheControlWithItsParentOnce) {
    CQuadControl parent, a, b;
    Init(parent, 1, nullptr);
    Init(a, 5, &parent);
    Init(b, 5, &parent);
    // Initialize has already listed this child, so adding it again must change nothing, and null
    // is ignored; the count stays 2.
    parent.AddChild(&a);
    parent.AddChild(nullptr);
    EXPECT_EQ(parent.GetChildren().GetCount(), 2);
    // Both children have id 5, and the lookup gives the one listed first.
    EXPECT_EQ(parent.GetChildren().PeekByKey(5), &a);
    EXPECT_EQ(a.GetParent(), &parent);
    parent.RemoveChild(&a);
    // Removing a control that is no longer listed does nothing, so its sibling with the same id
    // stays.
    parent.RemoveChild(&a);
    EXPECT_EQ(parent.GetChildren().GetCount(), 1);
    EXPECT_EQ(parent.GetChildren().GetHead()->pData, &b);
}

TEST_F(ControlGL, InitializeDoesNotTakeTheParentsAlphaButAttachToParentDoes) {
    CQuadControl parent, a, b;
    parent.SetAlpha(0.5f, FALSE);
    Init(a, 1, &parent);
    EXPECT_EQ(a.GetParentAlpha(), 1.0f);
    // Attaching lists the child as Initialize does, but also hands down the parent's 0.5 alpha.
    CControlGL::AttachToParent(&b, &parent);
    EXPECT_EQ(b.GetParentAlpha(), 0.5f);
    EXPECT_EQ(parent.GetChildren().GetCount(), 2);
}

TEST_F(ControlGL, AControlMovedToAnotherParentLeavesTheFirstList) {
    CQuadControl first, second, c;
    Init(c, 3, &first);
    // Attaching has to unlink from the old parent first, or two lists would hold the same control.
    CControlGL::AttachToParent(&c, &second);
    EXPECT_EQ(first.GetChildren().GetCount(), 0);
    EXPECT_EQ(second.GetChildren().GetCount(), 1);
}

TEST_F(ControlGL, DestroyedControlsLeaveNoLinksEitherWay) {
    CQuadControl parent;
    Init(parent, 1, nullptr);
    {
        // The inner scope ends the child before its parent, so the child must take itself off the
        // list.
        CQuadControl child;
        Init(child, 2, &parent);
    }
    EXPECT_EQ(parent.GetChildren().GetCount(), 0);

    CQuadControl orphan;
    {
        // Here the parent dies first and has to clear the link its child still holds.
        CQuadControl gone;
        Init(orphan, 3, &gone);
    }
    EXPECT_EQ(orphan.GetParent(), nullptr);
    Place(orphan, 10, 10, 0, 0); // walks the ancestors: must not touch the gone parent
    TouchPoint pt{100, 60};
    EXPECT_TRUE(orphan.HitTest(&pt));
}

TEST_F(ControlGL, HitTestsAskTheChildrenFirstAndNeedAVisibleEnabledControl) {
    CQuadControl parent, child;
    Init(parent, 1, nullptr);
    Init(child, 2, &parent);
    Place(parent, 40, 40, -50, 0); // 30..70
    Place(child, 20, 20, 50, 0);   // drawn outside its parent: 140..160, offset by the parent
    // The parent's offset of -50 moves the child from 140..160 to 90..110. The point at x 95
    // therefore lies on the child but outside the parent's 30..70, and can be hit only through the
    // child.
    TouchPoint onChild{140 - 50 + 5, 55}, onParent{50, 60}, nowhere{180, 10};
    struct Case {
        const char* name;
        BOOL visible, enabled;
        TouchPoint pt;
        BOOL hit;
    } cases[] = {{"child", TRUE, TRUE, onChild, TRUE},
                 {"parent", TRUE, TRUE, onParent, TRUE},
                 {"nowhere", TRUE, TRUE, nowhere, FALSE},
                 {"hidden", FALSE, TRUE, onChild, FALSE},
                 {"disabled", TRUE, FALSE, onChild, FALSE}};
    for (const Case& c : cases) {
        parent.SetVisible(c.visible, FALSE);
        parent.SetEnable(c.enabled);
        // In the last two cases only the parent is hidden or disabled, yet the child's point fails
        // too: the parent's state is checked before the children are asked.
        EXPECT_EQ(parent.HitTest(&c.pt), c.hit) << c.name;
    }
}

TEST_F(ControlGL, NotifyFlagFollowsSetNotifyAndTheCallback) {
    CQuadControl c;
    c.EnableNotify(TRUE);
    EXPECT_FALSE(c.IsNotifyEnabled());
    c.SetNotify(Notice, nullptr);
    EXPECT_TRUE(c.IsNotifyEnabled());
    c.EnableNotify(FALSE);
    // Enabling the control must not undo an explicit EnableNotify(FALSE), whereas a flag that was
    // on comes back after disabling and enabling.
    c.SetEnable(TRUE);
    EXPECT_FALSE(c.IsNotifyEnabled());
    c.EnableNotify(TRUE);
    c.SetEnable(FALSE);
    c.SetEnable(TRUE);
    EXPECT_TRUE(c.IsNotifyEnabled());
    c.SetNotify(nullptr, nullptr); // takes part in touch delivery though nobody is told
    EXPECT_TRUE(c.IsNotifyEnabled());
    c.EnableNotify(TRUE);
    c.SetEnable(TRUE);
    EXPECT_FALSE(c.IsNotifyEnabled()) << "re-enabling keeps it only with a callback";
}

TEST_F(ControlGL, APointerInANotificationArrivesWhole) {
    // Static because a lambda passed as a plain function pointer cannot capture a local.
    static LPARAM received = 0;
    CQuadControl c;
    c.SetNotify([](int, int, int, LPARAM lpPara, void*) { received = lpPara; }, nullptr);
    c.EnableNotify(TRUE);
    // Above 4 GiB on purpose: a 32-bit parameter would cut it.
    const void* far = reinterpret_cast<const void*>(static_cast<uintptr_t>(0x7f1234567890ull));
    // The address is made up, so it may only be passed on and compared, never read through.
    c.NotifyWithPointer(far);
    EXPECT_EQ(received, reinterpret_cast<LPARAM>(far));
}

TEST_F(ControlGL, APendingNotificationKeepsTheControlUnready) {
    CQuadControl c;
    ASSERT_TRUE(c.IsReady());
    c.SetPendingNotify(TRUE);
    // Being ready and having finished the animation are separate questions: the notice still to be
    // sent holds back only the first.
    EXPECT_FALSE(c.IsReady());
    EXPECT_TRUE(c.IsAnimationDone());
}

TEST_F(ControlGL, AnimationsPassToChildrenThatJoinAndAreShown) {
    CQuadControl parent, joins, hidden, notDrawn, stays;
    Init(parent, 1, nullptr);
    for (CQuadControl* c : {&joins, &hidden, &notDrawn, &stays})
        Init(*c, 2, &parent);
    hidden.SetVisible(FALSE, FALSE);
    notDrawn.SetDrawEnable(FALSE);
    stays.SetJoinParentAnimation(FALSE);

    parent.RunAnimation(ANIM_SLIDE_OUT_UP, nullptr);
    EXPECT_EQ(joins.GetAnimatePathCount(), 0); // passing is off by default

    parent.SetPassAnimationToChildren(TRUE);
    // The parent passes the animation on without playing it, so its last id below is still the
    // slide-out from the first run.
    parent.SetSkipOwnAnimation(TRUE);
    parent.RunAnimation(ANIM_SLIDE_IN_FROM_LEFT, nullptr);
    EXPECT_EQ(parent.GetLastAnimationId(), ANIM_SLIDE_OUT_UP);
    EXPECT_EQ(joins.GetLastAnimationId(), ANIM_SLIDE_IN_FROM_LEFT);
    EXPECT_EQ(joins.GetAnimatePathCount(), 15);
    for (CQuadControl* c : {&hidden, &notDrawn, &stays})
        EXPECT_EQ(c->GetAnimatePathCount(), 0);
}

TEST_F(ControlGL, ATransitionPeerIsDrawnUnderneathUntilItsPathHasPlayed) {
    CQuadControl incoming, outgoing;
    Place(incoming, 10, 10, 0, 0);
    Place(outgoing, 10, 10, 0, 0);
    // Links the two the wrong way round first, to show that the later call clears this link and
    // they never point at each other.
    outgoing.SetTransitionPeer(&incoming);
    outgoing.RunAnimation(ANIM_SLIDE_OUT_TO_LEFT, nullptr);
    ASSERT_TRUE(incoming.SetTransitionPeer(&outgoing));
    EXPECT_EQ(outgoing.GetTransitionPeer(), nullptr); // the peer's own link is cleared
    EXPECT_FALSE(incoming.IsReady());

    // The slide-out path has 15 steps, and each render of the incoming control draws the outgoing
    // one once. The sixteenth render no longer draws it and finds the link dropped.
    for (int frame = 1; frame <= 15; ++frame) {
        screen.BeginFrame();
        incoming.Render();
        EXPECT_EQ(outgoing.m_nRendered, frame);
    }
    EXPECT_TRUE(incoming.IsReady());
    screen.BeginFrame();
    incoming.Render();
    EXPECT_EQ(outgoing.m_nRendered, 15);
    EXPECT_EQ(incoming.GetTransitionPeer(), nullptr);
    EXPECT_FALSE(incoming.SetTransitionPeer(&incoming)); // never itself
}

TEST_F(ControlGL, NotificationsCarryTheControlIdToTheOwner) {
    CTestPanel panel;
    panel.Initialize(100, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, 0);
    CQuadControl button;
    Init(button, 7, &panel);
    button.SetNotify(ForwardToPanel, &panel);
    Place(button, 20, 20, 0, 0);
    TouchPoint pt{100, 60};
    button.OnTouchDown(&pt);
    button.OnTouchUp(&pt);
    // Down reports the press and up the click, in that order. Both carry the button's id 7, not
    // the panel's 100.
    EXPECT_EQ(panel.messages, (std::vector<ControlMessage>{{7, NOTIFY_PRESSED}, {7, NOTIFY_CLICK}}));
}

} // namespace
