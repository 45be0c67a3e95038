// The home page's widget container and widgets: the tap actions under the unit's state, the click
// rule of the touch path, the operations other code sends, and the tiles' looks.
#include <gtest/gtest.h>

#include <array>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "base/AppConfig.h"
#include "DefaultSkin.h"
#include "fixtures/ShellTestRoot.h"
#include "gui/GlScreen.h"
#include "gui/TexManagerGL.h"
#include "home/PanelWidget.h"
#include "home/Widget.h"
#include "home/WidgetMediaCore.h"
#include "home/WidgetMHL.h"
#include "home/WidgetRadio.h"
#include "home/WidgetSD.h"
#include "home/WidgetTile.h"
#include "projection/CarplayAdapter.h"
#include "shell/StringTable.h"
#include "shell/SwitchPageRequest.h"
#include "shell/UIWndProcMessages.h"
#include "shell/WinMain.h"
#include "vehicle/PostTarget.h"
#include "velmora/Clock.h"

namespace {

struct Switch {
    int idClass, idPanel, animation, para;
    CObjectGL* ptr = nullptr;
    int flag = 0;
    bool operator==(const Switch&) const = default;
};

std::ostream& operator<<(std::ostream& os, const Switch& s) {
    return os << "(" << s.idClass << ", " << s.idPanel << ", " << s.animation << ", " << s.para << ", "
              << s.ptr << ", " << s.flag << ")";
}

class HomeWidgets : public ShellTestRoot {
protected:
    void SetUp() override {
        ShellTestRoot::SetUp();
        ASSERT_TRUE(screen.IsReady());
        RegisterStringTable();
        velmora::Clock::UseManual(100000);
        g_hUIWnd = m_window.Hwnd();
        widgets.Initialize(0, nullptr, &textures, nullptr, nullptr, nullptr, nullptr, nullptr, 0);
        for (int i = 0; i < 3; ++i)
            Frame();
    }
    void TearDown() override {
        CCarplayAdapter::GetInstance()->SetCurrentModesForTest({});
        g_hUIWnd = nullptr;
        velmora::Clock::UseReal();
        ShellTestRoot::TearDown();
    }
    std::vector<Switch> Switches() {
        std::vector<Switch> out;
        for (auto [w, l] : m_window.Take(WM_MSG_SWITCH_PAGE)) {
            std::unique_ptr<SwitchPageRequest> r(reinterpret_cast<SwitchPageRequest*>(l));
            out.push_back(Switch{r->idClass, r->idPanel, r->animationType, r->para, r->ptr, r->flag});
        }
        return out;
    }
    // The screen point at a widget's centre.
    TouchPoint CentreOf(int id) {
        RECT rc;
        widgets.GetWidget(id)->GetScreenRect(rc);
        return TouchPoint{(rc.left + rc.right) / 2, (rc.top + rc.bottom) / 2};
    }
    void Frame() { widgets.Render(); }
    void Operate(int idWidget, int idControl, int idOperation, int flag) {
        widgets.OperateWidget(idWidget, idControl, idOperation, reinterpret_cast<LPARAM>(&flag));
    }
    // Touch down at the tile's centre, then up after ms at an offset; the next frame delivers the click,
    // and the tiles come to rest in the frames after it.
    std::vector<Switch> Tap(int id, DWORD ms = 100, int dx = 0, int dy = 0) {
        TouchPoint down = CentreOf(id), up = {down.x + dx, down.y + dy};
        widgets.OnTouchDown(&down);
        velmora::Clock::Advance(ms);
        widgets.OnTouchUp(&up);
        for (int i = 0; i < 3; ++i)
            Frame();
        return Switches();
    }

    GlScreen screen{800, 480};
    CAppConfig config;
    CTexManagerGL textures{nullptr, &config};
    PostTarget m_window;
    CPanelWidget widgets;
};

} // namespace

TEST_F(HomeWidgets, TheLayoutPlacesElevenTilesAndTheOthersAreLeftOut) {
    const struct {
        int id;
        RECT rc;
    } placed[] = {{60, {0, 50, 399, 260}},    {61, {0, 261, 399, 471}},   {62, {399, 51, 532, 191}},
                  {74, {532, 51, 665, 191}},  {68, {665, 51, 798, 191}},  {71, {399, 191, 532, 331}},
                  {73, {532, 191, 665, 331}}, {70, {665, 191, 798, 331}}, {63, {399, 331, 532, 471}},
                  {80, {532, 331, 665, 471}}, {65, {665, 331, 798, 471}}};
    for (const auto& p : placed) {
        ASSERT_NE(widgets.GetWidget(p.id), nullptr) << p.id;
        RECT rc;
        widgets.GetWidget(p.id)->GetScreenRect(rc);
        EXPECT_NEAR(rc.left, p.rc.left, 1) << p.id;
        EXPECT_NEAR(rc.top, p.rc.top, 1) << p.id;
        EXPECT_NEAR(rc.right, p.rc.right, 1) << p.id;
        EXPECT_NEAR(rc.bottom, p.rc.bottom, 1) << p.id;
    }
    for (int id : {64, 66, 67, 69, 72, 75, 76, 77, 78, 79, 81})
        EXPECT_EQ(widgets.GetWidget(id), nullptr) << id;
    Operate(69, 0, WIDGET_OP_FOCUS, 1); // no such widget: nothing happens
    EXPECT_FALSE(widgets.InitializeWidget(nullptr, 3));
    EXPECT_FALSE(widgets.CreateWidget(59, 10, 10, 0, 0, TRUE));
    for (int id = CPanelWidget::kFirstWidget; id <= CPanelWidget::kLastWidget; ++id)
        EXPECT_NE(std::unique_ptr<CWidget>(CPanelWidget::MakeWidget(id)), nullptr) << id;
}

// Each tap's page under the state of the unit: calls, CarPlay, Android Auto, Bluetooth power, the media
// tile's source and the radio tile's type.
TEST_F(HomeWidgets, TapActionsFollowTheUnitsState) {
    struct Case {
        int id;
        int call, carPlay, androidAuto;
        BOOL bluetooth;
        int value;
        std::optional<Switch> expected; // ptr filled in with the widget
    } cases[] = {
        {60, 0, 0, 0, 0, 8, Switch{2, 0, 7, -1}},  {60, 0, 0, 0, 0, 11, Switch{4, 2, 7, -1}},
        {60, 0, 0, 0, 0, 6, Switch{13, 0, 7, -1}}, {60, 0, 0, 0, 0, 99, Switch{2, 0, 7, -1}},
        {60, 1, 0, 0, 0, 8, std::nullopt},         {61, 0, 0, 0, 0, 0, Switch{3, 0, 7, 0}},
        {61, 1, 0, 0, 0, 0, std::nullopt},         {62, 0, 1, 0, 0, 0, std::nullopt},
        {62, 0, 1, 0, 1, 0, Switch{4, 0, 7, 0}},   {62, 1, 0, 0, 1, 0, Switch{4, 1, 7, 0}},
        {62, 0, 0, 0, 0, 0, Switch{10, -1, 7, 5}}, {63, 1, 1, 1, 0, 0, Switch{7, 0, 7, 0}},
        {68, 1, 0, 0, 0, 0, Switch{10, -1, 7, 0}}, {71, 0, 0, 0, 0, 0, std::nullopt},
        {71, 1, 1, 0, 0, 0, Switch{14, -1, 7, 0}}, {70, 0, 0, 0, 0, 0, Switch{13, 0, 7, 6}},
        {70, 1, 0, 0, 0, 0, std::nullopt},         {73, 0, 0, 0, 0, 0, Switch{2, 0, 7, 8}},
        {73, 1, 0, 0, 0, 0, std::nullopt},         {74, 0, 0, 0, 0, 0, Switch{10, -1, 7, 5}},
        {74, 0, 0, 0, 1, 1, Switch{4, 2, 7, 0}},   {74, 0, 0, 0, 1, 0, Switch{4, 0, 7, 0x20001}},
        {74, 0, 1, 0, 1, 1, std::nullopt},         {74, 0, 0, 1, 1, 1, std::nullopt},
        {74, 1, 0, 0, 1, 1, std::nullopt},         {80, 0, 0, 0, 0, 0, std::nullopt},
        {80, 1, 0, 2, 0, 0, Switch{23, -1, 7, 0}}, {65, 1, 0, 0, 0, 0, Switch{9, -1, 7, 0}},
    };
    for (const Case& c : cases) {
        widgets.OnPhoneCallState(c.call, 0);
        widgets.OnAvailableSourceChanged(16, c.carPlay);
        widgets.OnAvailableSourceChanged(21, c.androidAuto);
        config.GetData().bBluetoothPowerOn = c.bluetooth;
        widgets.HandleControlMSG(c.id, 1, c.value, 1);
        std::vector<Switch> expected;
        if (c.expected) {
            expected.push_back(*c.expected);
            expected.back().ptr = widgets.GetWidget(c.id);
            expected.back().flag = 1;
        }
        EXPECT_EQ(Switches(), expected)
            << "tile " << c.id << " call " << c.call << " CarPlay " << c.carPlay << " AA " << c.androidAuto
            << " BT " << c.bluetooth << " value " << c.value;
    }
}

TEST_F(HomeWidgets, TheUsbTileAndTheRadioTileReadTheirState) {
    widgets.OperateWidget(60, CWidgetMediaCore::kSourceControl, WIDGET_OP_SET_VALUE, 14);
    widgets.HandleControlMSG(73, 1, 0, 1);
    widgets.OperateWidget(61, CWidgetRadio::kTypeControl, WIDGET_OP_SET_VALUE, CWidgetRadio::kTypeDAB);
    widgets.HandleControlMSG(61, 1, 0, 1);
    std::vector<Switch> got = Switches();
    ASSERT_EQ(got.size(), 2u);
    EXPECT_EQ(got[0].para, 14) << "the second USB drive's player";
    EXPECT_EQ(got[1].idClass, 21) << "the DAB page";
    // A dormant SD tile, as a layout that names it would make it.
    ASSERT_TRUE(widgets.CreateWidget(72, 133, 140, 331.0f, -161.0f, TRUE));
    widgets.OperateWidget(60, CWidgetMediaCore::kSourceControl, WIDGET_OP_SET_VALUE, 15);
    widgets.HandleControlMSG(72, 1, 0, 1);
    got = Switches();
    ASSERT_EQ(got.size(), 1u);
    EXPECT_EQ(got[0].para, 15);
}

// A click is a release within 1000 ms and less than 20 px from the touch-down; it reaches the container
// on the next frame, and only from a clickable tile.
TEST_F(HomeWidgets, TheClickRuleOfTheTouchPath) {
    const struct {
        DWORD ms;
        int dx, dy;
        bool click;
    } cases[] = {{100, 0, 0, true},
                 {999, 19, -19, true},
                 {1000, 0, 0, false},
                 {100, 20, 0, false},
                 {100, 0, -20, false}};
    for (const auto& c : cases) {
        std::vector<Switch> got = Tap(63, c.ms, c.dx, c.dy);
        EXPECT_EQ(got.size(), c.click ? 1u : 0u) << c.ms << " ms, " << c.dx << "," << c.dy;
    }
    // The USB tile shows the press but reports nothing until a drive is present.
    TouchPoint pt = CentreOf(73);
    widgets.OnTouchDown(&pt);
    EXPECT_TRUE(widgets.GetWidget(73)->IsPressed());
    widgets.OnTouchUp(&pt);
    Frame();
    EXPECT_TRUE(Switches().empty());
    Operate(73, 0, WIDGET_OP_PLUGIN, 1);
    EXPECT_EQ(Tap(73).size(), 1u);
    // The phone tile clicks in any state and gives its plugged flag as the value: Bluetooth on, a phone
    // connected opens the Bluetooth page 0.
    config.GetData().bBluetoothPowerOn = 1;
    Operate(74, 0, WIDGET_OP_PLUGIN, 1);
    std::vector<Switch> got = Tap(74);
    ASSERT_EQ(got.size(), 1u);
    EXPECT_EQ(got[0].idPanel, 2) << "the plugged flag went out as the click's value";
}

// The home panel passes no gestures to its widgets, so on the home page this path is not taken; the
// widget's own handling of a gesture is still kept whole.
TEST_F(HomeWidgets, ASelectGestureInsideTheTileClicksOnceItsRockingIsDone) {
    constexpr DWORD kSelect = 10;
    CWidget* tile = widgets.GetWidget(68);
    const TouchPoint c = CentreOf(68);
    auto rest = [&] {
        for (int i = 0; i < 200 && tile->IsClickPending(); ++i) {
            velmora::Clock::Advance(20);
            Frame();
        }
        return Switches();
    };
    const WidgetGesture ignored[] = {{1, {c.x, c.y}}, {2, {c.x, c.y}}, {kSelect, {5, 5}}};
    for (const WidgetGesture& g : ignored) {
        tile->OnGesture(&g);
        EXPECT_FALSE(tile->IsClickPending()) << g.dwID;
    }
    // Another gesture ends a click in wait without one.
    const WidgetGesture other = {4, {c.x, c.y}};
    tile->OnGesture(&other);
    EXPECT_TRUE(tile->IsClickPending());
    EXPECT_TRUE(rest().empty());

    const WidgetGesture select = {kSelect, {c.x, c.y}};
    tile->OnGesture(&select);
    EXPECT_TRUE(tile->IsPressed());
    std::vector<Switch> got = rest();
    ASSERT_EQ(got.size(), 1u);
    EXPECT_EQ(got[0], (Switch{10, -1, 7, 0, tile, 1}));
    EXPECT_FALSE(tile->IsPressed());
}

TEST_F(HomeWidgets, TheMediaButtonsTakeTheirTouchAndTheTileStaysUnpressed) {
    auto* media = static_cast<CWidgetMediaCore*>(widgets.GetWidget(60));
    widgets.OperateWidget(60, CWidgetMediaCore::kSourceControl, WIDGET_OP_SET_VALUE, 8);
    config.GetData().idCurSRC = 0x30000; // the radio plays: play opens the media page instead
    Frame();
    RECT rc;
    const_cast<CButtonGL&>(media->GetPlayButton()).GetScreenRect(rc);
    TouchPoint pt = {(rc.left + rc.right) / 2, (rc.top + rc.bottom) / 2};
    widgets.OnTouchDown(&pt);
    EXPECT_FALSE(media->IsPressed());
    widgets.OnTouchUp(&pt);
    for (int i = 0; i < 3; ++i)
        Frame();
    EXPECT_EQ(Switches(), (std::vector<Switch>{Switch{2, 0, 7, -1, media, 1}})) << "one switch, the button's";
    // While CarPlay holds the call, play and pause are logged and ignored.
    CCarplayAdapter::GetInstance()->SetCurrentModesForTest({0, 0, 1, 0, 0, 0});
    media->HandleControlMSG(CWidgetMediaCore::kPlayControl, 1, 0);
    EXPECT_TRUE(Switches().empty());
    // During a call the container disables both buttons, and enables them after it.
    widgets.OnPhoneCallState(1, 0);
    EXPECT_FALSE(media->GetPlayButton().IsEnabled());
    EXPECT_FALSE(media->GetPauseButton().IsEnabled());
    widgets.OnPhoneCallState(0, 0);
    EXPECT_TRUE(media->GetPlayButton().IsEnabled());
}

TEST_F(HomeWidgets, MediaAndRadioTilesShowWhatTheirSendersSet) {
    auto* media = static_cast<CWidgetMediaCore*>(widgets.GetWidget(60));
    const struct {
        int source;
        const char16_t* label;
    } labels[] = {{6, u"iPod"},  {8, u"USB"},  {9, u"SD1"},  {11, u"BT"},
                  {14, u"USB2"}, {15, u"SD2"}, {3, u"Media"}};
    for (const auto& l : labels) {
        widgets.OperateWidget(60, CWidgetMediaCore::kSourceControl, WIDGET_OP_SET_VALUE, l.source);
        EXPECT_EQ(std::u16string(media->GetLabel()), l.label);
        EXPECT_EQ(media->GetValue(), l.source) << "a click reports the source";
    }
    widgets.OperateWidget(60, CWidgetMediaCore::kSourceControl, WIDGET_OP_GET_VALUE, 0); // null: no write
    // In video mode the Bluetooth source still shows its cover.
    Operate(60, CWidgetMediaCore::kCoverControl, WIDGET_OP_PLUGIN, 0);
    ASSERT_TRUE(media->IsVideoMode());
    widgets.OperateWidget(60, CWidgetMediaCore::kSourceControl, WIDGET_OP_SET_VALUE, 11);
    Frame();
    EXPECT_TRUE(media->GetCover().IsVisible());
    widgets.OperateWidget(60, CWidgetMediaCore::kSourceControl, WIDGET_OP_SET_VALUE, 8);
    Frame();
    EXPECT_FALSE(media->GetCover().IsVisible());
    EXPECT_TRUE(media->GetVideoPicture().IsVisible());

    auto* radio = static_cast<CWidgetRadio*>(widgets.GetWidget(61));
    Operate(61, CWidgetRadio::kBandControl, WIDGET_OP_SET_VALUE, 1);
    EXPECT_EQ(std::u16string(radio->GetLabel()), u"AM Radio");
    Operate(61, CWidgetRadio::kBandControl, WIDGET_OP_SET_VALUE, 2);
    EXPECT_EQ(std::u16string(radio->GetLabel()), u"AM Radio") << "an unknown band keeps the label";
    widgets.OperateWidget(61, CWidgetRadio::kFrequencyControl, WIDGET_OP_SET_TEXT,
                          reinterpret_cast<LPARAM>(u"101.10"));
    EXPECT_EQ(std::u16string(radio->GetFrequencyLine().GetCaption()), u"101.10MHz");
    float large = radio->GetFrequencyLine().GetPosY();
    widgets.OperateWidget(61, CWidgetRadio::kStationControl, WIDGET_OP_SET_TEXT,
                          reinterpret_cast<LPARAM>(u"VELMO"));
    EXPECT_TRUE(radio->GetStationLine().IsVisible());
    EXPECT_NE(radio->GetFrequencyLine().GetPosY(), large) << "the small line above the name";
    widgets.OperateWidget(61, CWidgetRadio::kStationControl, WIDGET_OP_SET_TEXT,
                          reinterpret_cast<LPARAM>(u""));
    EXPECT_FALSE(radio->GetStationLine().IsVisible());
    EXPECT_FLOAT_EQ(radio->GetFrequencyLine().GetPosY(), large) << "back to the large line";
}

TEST_F(HomeWidgets, TilesShowPresenceAndFocus) {
    auto* usb = static_cast<CWidgetTile*>(widgets.GetWidget(73));
    auto* navi = static_cast<CWidgetTile*>(widgets.GetWidget(63));
    EXPECT_EQ(usb->GetIconState(), CButtonGL::kInactive) << "absent: the fourth icon";
    EXPECT_FLOAT_EQ(usb->CaptionAlphaFactor(), 0.5f);
    EXPECT_FLOAT_EQ(navi->CaptionAlphaFactor(), 1.0f) << "the navigation is always there";
    Operate(73, 0, WIDGET_OP_FOCUS, 1);
    EXPECT_EQ(usb->GetFrameState(), CButtonGL::kNormal) << "no selected look while absent";
    Operate(73, 0, WIDGET_OP_PLUGIN, 1);
    EXPECT_EQ(usb->GetFrameState(), CButtonGL::kSelected);
    EXPECT_EQ(usb->GetIconState(), CButtonGL::kNormal);
    EXPECT_FLOAT_EQ(usb->CaptionAlphaFactor(), 1.0f);
    // The Android Auto tile follows available source 21, the Bluetooth tile Bluetooth music (11), and
    // a tap on that gives its flag: the music page while a phone's music is there, else the phone page.
    widgets.OnAvailableSourceChanged(21, 1);
    EXPECT_TRUE(static_cast<CWidgetTile*>(widgets.GetWidget(80))->IsPlugged());
    EXPECT_TRUE(widgets.GetWidget(80)->IsClickable());
    widgets.OnAvailableSourceChanged(21, 0);
    config.GetData().bBluetoothPowerOn = 1;
    auto* bluetooth = static_cast<CWidgetTile*>(widgets.GetWidget(74));
    for (int available : {1, 0}) {
        widgets.OnAvailableSourceChanged(11, available);
        EXPECT_EQ(bluetooth->IsPlugged(), available != 0);
        std::vector<Switch> got = Tap(74);
        ASSERT_EQ(got.size(), 1u);
        EXPECT_EQ(got[0].idPanel, available ? 2 : 0) << available;
    }
    // A panel tile's indicator and click follow its plugged flag.
    ASSERT_TRUE(widgets.CreateWidget(72, 133, 140, 0.0f, 0.0f, TRUE));
    auto* sd = static_cast<CWidgetSD*>(widgets.GetWidget(72));
    EXPECT_FALSE(sd->IsClickable());
    Operate(72, 0, WIDGET_OP_PLUGIN, 1);
    EXPECT_TRUE(sd->IsIndicatorShown());
    EXPECT_TRUE(sd->IsClickable());
}

TEST_F(HomeWidgets, TheTouchedAndTheFocusedTilesAreDrawnLast) {
    Operate(74, 0, WIDGET_OP_FOCUS, 1);
    TouchPoint pt = CentreOf(71);
    widgets.OnTouchDown(&pt);
    int ids[32];
    int n = widgets.GetDrawOrder(ids, 32);
    ASSERT_EQ(n, 11);
    EXPECT_EQ(ids[9], 71);
    EXPECT_EQ(ids[10], 74);
}

TEST_F(HomeWidgets, ADormantTilesNinePatchBackgroundShowsWholeAtItsCentre) {
    CTexManagerGL skin(nullptr, nullptr);
    ASSERT_NO_FATAL_FAILURE(LoadDefaultSkin(m_root, &skin));
    CWidgetMHL tile;
    tile.Initialize(67, 133, 140, nullptr, &skin, nullptr, nullptr);
    screen.BeginFrame();
    tile.Render();
    // Texture 130 in the accent colour, drawn at 0.9 over black; the tile's own icon is white.
    int left = 800, right = -1, top = 480, bottom = -1;
    for (int y = 0; y < 480; ++y)
        for (int x = 0; x < 800; ++x) {
            const std::array<int, 3> p = screen.Pixel(x, y);
            if (p[2] > 150 && p[0] < 100) {
                left = std::min(left, x), right = std::max(right, x);
                top = std::min(top, y), bottom = std::max(bottom, y);
            }
        }
    EXPECT_NEAR((left + right) / 2.0, 400, 2) << left << " to " << right;
    EXPECT_NEAR((top + bottom) / 2.0, 240, 2) << top << " to " << bottom;
    // The nine-patch spans 123 x 130: the picture reaches close to each of its sides.
    EXPECT_GT(right - left, 100);
    EXPECT_GT(bottom - top, 100);
}
