// The now-playing screens' shared parts: each id finds the control built with it, and a slide brings
// every track row back to where it was built.
#include <gtest/gtest.h>

#include "gui/TrackPanelGL.h"

namespace {

class TrackPanel : public CTrackPanelGL {
public:
    TrackPanel() : CTrackPanelGL(nullptr) {
        BuildButtonRow();
        BuildTrackRows();
        BuildProgressRow();
    }
    void Render() override {}
    using CTrackPanelGL::RowButton;
    using CTrackPanelGL::SlideAway;
    using CTrackPanelGL::SlideHome;
    using CTrackPanelGL::SlidePart;
    using CTrackPanelGL::TrackCaption;
    using CTrackPanelGL::TrackRowSlideParts;
};

using P = CTrackPanelGL;

} // namespace

TEST(TrackPanelGL, EachIdFindsTheControlBuiltWithIt) {
    TrackPanel panel;
    for (int id : {P::IDC_HOME, P::IDC_LIBRARY, P::IDC_PREVIOUS, P::IDC_PLAY, P::IDC_PAUSE, P::IDC_NEXT}) {
        ASSERT_NE(panel.RowButton(id), nullptr) << id;
        EXPECT_EQ(panel.RowButton(id)->GetID(), id);
        EXPECT_EQ(panel.TrackCaption(id), nullptr) << id;
    }
    for (int id : {P::IDC_COUNTER, P::IDC_TITLE, P::IDC_ARTIST, P::IDC_ALBUM}) {
        ASSERT_NE(panel.TrackCaption(id), nullptr) << id;
        EXPECT_EQ(panel.TrackCaption(id)->GetID(), id);
        EXPECT_EQ(panel.RowButton(id), nullptr) << id;
    }
    EXPECT_EQ(panel.RowButton(P::IDC_PROGRESS), nullptr);
    // Play and pause share a place: one shows at a time, play first.
    EXPECT_EQ(panel.RowButton(P::IDC_PLAY)->GetPosX(), panel.RowButton(P::IDC_PAUSE)->GetPosX());
    EXPECT_TRUE(panel.RowButton(P::IDC_PLAY)->IsVisible());
    EXPECT_FALSE(panel.RowButton(P::IDC_PAUSE)->IsVisible());
}

TEST(TrackPanelGL, ASlideBringsEveryRowBackToWhereItWasBuilt) {
    TrackPanel panel;
    const std::vector<TrackPanel::SlidePart> parts = panel.TrackRowSlideParts();
    ASSERT_EQ(parts.size(), 7u); // four captions, three icons
    for (const TrackPanel::SlidePart& part : parts) {
        EXPECT_EQ(part.pObject->GetPosX(), part.x);
        EXPECT_EQ(part.pObject->GetPosY(), part.y);
    }
    TrackPanel::SlideAway(parts, 1000.0f);
    for (const TrackPanel::SlidePart& part : parts)
        EXPECT_EQ(part.pObject->GetPosX(), part.x + 1000.0f);
    TrackPanel::SlideHome(parts, -1000.0f);
    for (const TrackPanel::SlidePart& part : parts) {
        EXPECT_EQ(part.pObject->GetPosX(), part.x);
        EXPECT_EQ(part.pObject->GetPosY(), part.y);
    }
}
