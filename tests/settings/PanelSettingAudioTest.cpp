// The audio page: the key beep and its own click, loudness and subwoofer through the codec, the three
// volumes through the controller (accepted, refused, while dragged), the MCU's state items, the pad and
// its value text, the effect button and its preset names, and the controls a call locks.
#include "settings/PanelSettingAudio.h"
#include "AudioPagesFixture.h"

namespace {

using P = CPanelSettingAudio;

// The pages read MCU values from link, a plain table of items that the tests fill by hand. No MCU
// commander is set on the page here.
class SettingAudioTest : public AudioPagesTest {
protected:
    void Create() {
        page.Initialize(2, nullptr, &tex, nullptr, m_hWnd, nullptr, nullptr, nullptr, 0);
        page.SetAudioCodec(&codec);
        page.SetPos(0.0f, 0.0f, 0.0f, FALSE);
        page.SetVisible(TRUE, FALSE);
        // Throws away clicks made during set-up, so that the counts in the tests start from zero.
        Clicks();
    }
    // Writes the given items into the table first and then announces a whole state with code 0.
    // Items not named keep what earlier calls in the same test put there.
    void FullState(std::initializer_list<std::pair<int, BYTE>> values) {
        for (auto [id, v] : values)
            link.items[id] = v;
        page.OnMCUCmd(0, reinterpret_cast<LPARAM>(&link));
    }
    // A single change is announced as 0x10000 with the item number in the low bits, for example
    // 0x1002E for item 46. The table is updated before the call, since the page is handed nothing
    // but the link.
    void Item(int id, BYTE v) {
        link.items[id] = v;
        page.OnMCUCmd(0x10000 | id, reinterpret_cast<LPARAM>(&link));
    }
    // Scrolled to the bottom, where the pad is on screen and takes touches.
    void ScrollToPad() { page.SetPos(0.0f, static_cast<float>(page.GetContentHeight() - 480), 0.0f, FALSE); }
    // Pairs of volume kind and value, with kind 0 for media, 1 for phone and 2 for navigation. The
    // requests are removed as they are read.
    std::vector<std::pair<WPARAM, LPARAM>> VolumeRequests() {
        std::vector<std::pair<WPARAM, LPARAM>> out;
        for (const PageMessage& m : Take(WM_MSG_VOLUME_CONTROL))
            out.emplace_back(m.wParam, m.lParam);
        return out;
    }

    PageItemLink link;
    P page;
};

} // namespace

TEST_F(SettingAudioTest, KeyBeepChangesBeforeItsOwnClick) {
    Data().bKeyBeep = 1;
    Create();
    CSliderGL& beep = page.Control(P::IDC_SETTING_SLI_KEY_BEEP);
    EXPECT_EQ(beep.GetValue(), 10);
    // The setting has to change before the click is played. In that order switching off is silent
    // and switching on is heard; the other way round both results would be reversed.
    TapSwitch(page, beep, FALSE);
    EXPECT_EQ(beep.GetValue(), 0);
    EXPECT_EQ(Data().bKeyBeep, 0);
    EXPECT_FALSE(g_bKeyBeep);
    EXPECT_EQ(Clicks(), 0) << "turning the beep off is silent already";
    TapSwitch(page, beep, TRUE);
    EXPECT_EQ(Data().bKeyBeep, 1);
    EXPECT_EQ(Clicks(), 1) << "turning it on clicks";
    // The change is put down for a later save; the test expects it to be pending and not yet
    // written.
    EXPECT_TRUE(config.IsSavePending());
}

TEST_F(SettingAudioTest, VolumesGoThroughTheControllerAndAreStoredOnlyWhenAccepted) {
    Data().dwVolMedia = 12;
    Data().dwVolBluetooth = 9;
    Data().dwVolGPS = 20;
    Create();
    EXPECT_EQ(page.Control(P::IDC_SETTING_SLI_VOL_MEDIA).GetValue(), 12);
    EXPECT_EQ(page.Control(P::IDC_SETTING_SLI_VOL_PHONE).GetValue(), 9);
    EXPECT_EQ(page.Control(P::IDC_SETTING_SLI_VOL_NAVI).GetValue(), 20);

    page.HandleControlMSG(P::IDC_SETTING_SLI_VOL_PHONE, 5, 15, 0);
    EXPECT_EQ(VolumeRequests(), (std::vector<std::pair<WPARAM, LPARAM>>{{1, 15}}));
    EXPECT_EQ(Data().dwVolBluetooth, 15u) << "the phone volume is stored outside a call too";

    // From here the volume requests are refused, so the page must fall back to the value in the
    // record.
    s_acceptVolume = 0;
    CSliderGL& navi = page.Control(P::IDC_SETTING_SLI_VOL_NAVI);
    // Moves the thumb to 30 first, as a drag would have done. Without this the slider would still
    // stand at 20 and the snap back could not be seen.
    navi.SetValue(30, FALSE);
    page.HandleControlMSG(P::IDC_SETTING_SLI_VOL_NAVI, 5, 30, 0);
    EXPECT_EQ(VolumeRequests(), (std::vector<std::pair<WPARAM, LPARAM>>{{2, 30}}));
    EXPECT_EQ(navi.GetValue(), 20) << "a refused value snaps back at once";
    EXPECT_EQ(Data().dwVolGPS, 20u);
    // Counted since Create, so the accepted phone change and the refused navigation change
    // together make one click.
    EXPECT_EQ(Clicks(), 1);
}

TEST_F(SettingAudioTest, DraggingTheMediaSliderAsksForEveryValueItPasses) {
    Data().dwVolMedia = 0;
    Create();
    CSliderGL& media = page.Control(P::IDC_SETTING_SLI_VOL_MEDIA);
    TouchPoint pt = Centre(media.GetThumb());
    page.OnTouchDown(&pt);
    std::vector<LPARAM> asked;
    for (int i = 0; i < 6; ++i) {
        pt.x += 25;
        page.OnTouchMove(&pt);
        // The requests are drawn off after each move and not at the end, which shows that they go
        // out while the finger is still down.
        for (auto [kind, value] : VolumeRequests()) {
            EXPECT_EQ(kind, 0u);
            asked.push_back(value);
        }
    }
    page.OnTouchUp(&pt);
    ASSERT_GE(asked.size(), 6u) << "one request per move, not only the last";
    EXPECT_TRUE(std::is_sorted(asked.begin(), asked.end()));
    // After release the stored volume and the thumb must agree, so no value passed on the way may
    // be left behind in the record.
    EXPECT_EQ(static_cast<int>(Data().dwVolMedia), media.GetValue());
    EXPECT_GT(media.GetValue(), 0);
}

TEST_F(SettingAudioTest, LoudnessAndSubwooferGoToTheCodecAndFollowTheMcu) {
    Create();
    TapSwitch(page, page.Control(P::IDC_SETTING_SLI_LOUDNESS), TRUE);
    page.HandleControlMSG(P::IDC_SETTING_SLI_SUBWOOFER, 5, 9, 0);
    EXPECT_EQ(codec.Take(), (std::vector<CodecCall>{{"loudness", 1}, {"subwoofer", 9}}));

    // Item 50 is the subwoofer, 52 loudness, 46 balance and 47 fader. The last two arrive as 0 to
    // 14 around a centre of 7, so 0 becomes -7 and 14 becomes 7.
    FullState({{50, 11}, {52, 0}, {46, 0}, {47, 14}});
    EXPECT_EQ(page.Control(P::IDC_SETTING_SLI_SUBWOOFER).GetValue(), 11);
    EXPECT_EQ(page.Control(P::IDC_SETTING_SLI_LOUDNESS).GetValue(), 0);
    EXPECT_EQ(page.GetPad().GetBalance(), -7);
    EXPECT_EQ(page.GetPad().GetFader(), 7);
    EXPECT_EQ(std::u16string(page.GetValueText()), u"-7/7");
    EXPECT_EQ(codec.Take(), (std::vector<CodecCall>{{"loudness", 0}}))
        << "every full state re-sends loudness";

    // Single items move the subwoofer and loudness sliders without anything going back to the
    // codec. Balance is taken from whole states only, so the 10 for item 46 leaves the pad at -7.
    Item(46, 10);
    Item(50, 3);
    Item(52, 1);
    EXPECT_EQ(page.GetPad().GetBalance(), -7) << "a single balance item does not move the pad";
    EXPECT_EQ(page.Control(P::IDC_SETTING_SLI_SUBWOOFER).GetValue(), 3);
    EXPECT_EQ(page.Control(P::IDC_SETTING_SLI_LOUDNESS).GetValue(), 10);
    EXPECT_TRUE(codec.Take().empty());
    // A state without a link must simply be ignored; the test passes by getting through this call.
    page.OnMCUCmd(0, 0);
}

TEST_F(SettingAudioTest, ACallLocksTheSoundControlsButNotTheLoudnessResend) {
    Create();
    page.OnPhoneCallState(1, 0);
    for (int id : {P::IDC_SETTING_SLI_LOUDNESS, P::IDC_SETTING_SLI_SUBWOOFER, P::IDC_SETTING_SLI_VOL_MEDIA,
                   P::IDC_SETTING_SLI_VOL_NAVI})
        EXPECT_FALSE(page.Control(id).IsEnabled()) << id;
    EXPECT_FALSE(page.GetEffectButton().IsEnabled());
    EXPECT_TRUE(page.Control(P::IDC_SETTING_SLI_KEY_BEEP).IsEnabled());
    EXPECT_TRUE(page.Control(P::IDC_SETTING_SLI_VOL_PHONE).IsEnabled());
    EXPECT_TRUE(page.GetPad().IsEnabled());
    EXPECT_TRUE(Logged("MSG:[CPanelSettingAudio::OnPhoneCallState]: m_bPhoneCallActive 1 \r\n"));

    // During a call the locked loudness slider stays at 0 even though the MCU reports 1, yet the
    // codec still receives the 1.
    FullState({{52, 1}});
    EXPECT_EQ(page.Control(P::IDC_SETTING_SLI_LOUDNESS).GetValue(), 0);
    EXPECT_EQ(codec.Take(), (std::vector<CodecCall>{{"loudness", 1}}));
    page.OnPhoneCallState(0, 0);
    EXPECT_TRUE(page.Control(P::IDC_SETTING_SLI_LOUDNESS).IsEnabled());
}

TEST_F(SettingAudioTest, ThePadSendsBalanceAndFaderFromSevenAndShowsWhatTheCodecTook) {
    Create();
    ScrollToPad();
    Tap(page, Centre(page.GetPad().GetArrow(CBalanceFaderGL::kRight)));
    // Balance and fader go out together and shifted by 7: one step right is 1 + 7 = 8, while the
    // untouched fader is 0 + 7 = 7.
    EXPECT_EQ(codec.Take(), (std::vector<CodecCall>{{"balfad", 8, 7}}));
    EXPECT_EQ(std::u16string(page.GetValueText()), u"1/0");
    EXPECT_EQ(Clicks(), 1);

    // The codec now refuses. The pad has already moved to fader -1 and stays there, and the codec
    // was asked for -1 + 7 = 6, but the text keeps the last accepted pair.
    codec.answer = FALSE;
    Tap(page, Centre(page.GetPad().GetArrow(CBalanceFaderGL::kDown)));
    EXPECT_EQ(codec.Take(), (std::vector<CodecCall>{{"balfad", 8, 6}}));
    EXPECT_EQ(page.GetPad().GetFader(), -1);
    EXPECT_EQ(std::u16string(page.GetValueText()), u"1/0") << "a refused change keeps the text";

    // Code 5 reports a changed value, as in the calls above and below; with code 3 the page must
    // neither send nor click.
    page.HandleControlMSG(P::IDC_SETTING_BALANCE_FADER, 3, 0, 0);
    EXPECT_TRUE(codec.Take().empty());
    EXPECT_EQ(Clicks(), 1) << "only the refused step clicked; another code is ignored silently";

    page.SetAudioCodec(nullptr);
    page.HandleControlMSG(P::IDC_SETTING_BALANCE_FADER, 5, static_cast<int>(CBalanceFaderGL::Pack(-3, 2)), 0);
    EXPECT_EQ(std::u16string(page.GetValueText()), u"1/0");
    EXPECT_EQ(Clicks(), 1) << "no codec: nothing sent, the click still sounds";
}

TEST_F(SettingAudioTest, TheEffectButtonOpensTheEqualiserAsFromThisPage) {
    Create();
    ScrollToPad();
    Tap(page, Centre(page.GetEffectButton()));
    auto pages = Take(WM_MSG_SWITCH_PAGE);
    ASSERT_EQ(pages.size(), 1u);
    EXPECT_EQ(pages[0].page->idClass, 10);
    EXPECT_EQ(pages[0].page->idPanel, -1);
    EXPECT_EQ(pages[0].page->animationType, 1);
    // The low word 0x1B is 27, the number the equaliser page is created with, and the high word 1
    // is the mark that lets its back button return here.
    EXPECT_EQ(pages[0].page->para, 0x1001B);
}

TEST_F(SettingAudioTest, PresetNamesAreTurkishOnlyInTurkishAndAStrayPresetIsClose) {
    struct Case {
        int preset;
        DWORD language;
        std::u16string name;
    } cases[] = {{6, 17, u"Elektronik"}, {6, 0, u"Electronic"}, {6, 11, u"Electronic"}, {0, 17, u"Kapalı"},
                 {4, 0, u"Classical"},   {8, 17, u"Yerel"},     {9, 0, u"Close"},       {-1, 17, u"Kapalı"}};
    for (const Case& c : cases)
        EXPECT_EQ(std::u16string(P::PresetName(c.preset, c.language)), c.name)
            << c.preset << " " << c.language;

    Data().iEQType = 9;
    Create();
    EXPECT_EQ(std::u16string(page.GetEffectCaption()), u"Close");
    // The record is changed behind the page's back, with no notice sent. The new caption appears
    // because Render looks at the record again.
    Data().iEQType = 7;
    page.Render();
    EXPECT_EQ(std::u16string(page.GetEffectCaption()), u"Rock") << "the caption follows the record";
}

TEST_F(SettingAudioTest, VolumeChangesFromElsewhereMoveTheSlidersOnly) {
    Create();
    page.UpdateAudioValue(0, 17);
    page.UpdateAudioValue(1, 5);
    page.UpdateAudioValue(2, 31);
    // Kind 3 belongs to none of the three sliders and must leave them as the calls before set
    // them.
    page.UpdateAudioValue(3, 1);
    EXPECT_EQ(page.Control(P::IDC_SETTING_SLI_VOL_MEDIA).GetValue(), 17);
    EXPECT_EQ(page.Control(P::IDC_SETTING_SLI_VOL_PHONE).GetValue(), 5);
    EXPECT_EQ(page.Control(P::IDC_SETTING_SLI_VOL_NAVI).GetValue(), 31);
    EXPECT_TRUE(VolumeRequests().empty());
    EXPECT_EQ(Data().dwVolMedia, 0u);
    EXPECT_EQ(Clicks(), 0);
}

// The controller changes the stored volumes without reporting each change (the first MCU state of a
// fresh unit adopts the MCU's volume, power-on keeps the media volume in 5..20): an entry shows them.
TEST_F(SettingAudioTest, AnEntryShowsTheStoredVolumesWithoutSendingThem) {
    Create();
    // The record changes after the page was created, so the sliders are out of date until the
    // entry reads the volumes again.
    Data().dwVolMedia = 15;
    Data().dwVolBluetooth = 9;
    Data().dwVolGPS = 4;
    page.OnEnterPanel(0, 0, nullptr);
    EXPECT_EQ(page.Control(P::IDC_SETTING_SLI_VOL_MEDIA).GetValue(), 15);
    EXPECT_EQ(page.Control(P::IDC_SETTING_SLI_VOL_PHONE).GetValue(), 9);
    EXPECT_EQ(page.Control(P::IDC_SETTING_SLI_VOL_NAVI).GetValue(), 4);
    EXPECT_TRUE(VolumeRequests().empty());
    EXPECT_EQ(Clicks(), 0);
}
