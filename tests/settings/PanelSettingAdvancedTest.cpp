// The advanced page: the drive side, the two MCU switches (sent, and mirrored without a send back), the
// LED presets, hue and brightness in day and night, the animation switch, the lock and the back button.
#include "settings/PanelSettingAdvanced.h"
#include "AudioPagesFixture.h"
#include "vehicle/LED.h"

namespace {

using P = CPanelSettingAdvanced;

// The fixture keeps the page beside the light object it drives. led is declared before page, so
// page is destroyed first and its raw pointer to the lights stays valid for its whole life.
class SettingAdvancedTest : public AudioPagesTest {
protected:
    // The lights are handed over before Initialize, and what a test puts into Data() before this
    // call is what the page starts from. The page is placed unscrolled, which keeps the drive row
    // and the presets within reach of a tap.
    void Create(BOOL bWithLed = TRUE) {
        if (bWithLed) {
            led = std::make_unique<CLED>(255, 255, 255, 100, FALSE);
            page.SetLED(led.get());
        }
        page.Initialize(13, nullptr, &tex, nullptr, m_hWnd, nullptr, nullptr, nullptr, 0);
        page.SetPos(93.0f, 0.0f, 0.0f, FALSE);
        page.SetVisible(TRUE, FALSE);
    }
    void WithLink() {
        OpenLink();
        page.SetCommander(m_link.get());
    }
    // Code 0 announces a whole state and the link itself travels in lParam, so a test fills
    // m_link->items first and calls this afterwards.
    void FullState() { page.OnMCUCmd(0, reinterpret_cast<LPARAM>(m_link.get())); }
    // Reads the colour back from the light object and not from the settings, which tells a value
    // that was applied from one that was merely stored.
    LedHsv Hsv() {
        LedHsv hsv;
        led->GetLedHSV(&hsv);
        return hsv;
    }
    // Take removes what it returns, so a second call reports just the modes posted since the
    // first.
    std::vector<WPARAM> PasswordModes() {
        std::vector<WPARAM> out;
        for (const PageMessage& m : Take(WM_MSG_PASSWORD_MODE))
            out.push_back(m.wParam);
        return out;
    }

    std::unique_ptr<CLED> led;
    P page;
};

} // namespace

TEST_F(SettingAdvancedTest, TheMcuSwitchesAreSentAndMirroredWithoutASendBack) {
    WithLink();
    Create();
    TapSwitch(page, page.Control(P::IDC_SETTING_SLI_HANDBRAKE), TRUE);
    TapSwitch(page, page.Control(P::IDC_SETTING_SLI_ILLUMINATION), TRUE);
    TapSwitch(page, page.Control(P::IDC_SETTING_SLI_HANDBRAKE), FALSE);
    // Command 37 carries the handbrake switch and 38 the illumination, 1 for on and 0 for off, in
    // the order of the taps.
    EXPECT_EQ(McuCommands(), (McuCommandList{{37, 1}, {38, 1}, {37, 0}}))
        << "sent every time, not only on change";
    m_link->items[12] = 1; // the unit keeps the key table: no query timer in the way
    // The taps left the handbrake off and the illumination on. Items 22 and 23 say the opposite
    // for both, so the slider values checked below can come only from the mirrored state: item
    // value 1 shows as 10, item value 0 as 0.
    m_link->items[22] = 1;
    m_link->items[23] = 0;
    FullState();
    EXPECT_EQ(page.Control(P::IDC_SETTING_SLI_HANDBRAKE).GetValue(), 10);
    EXPECT_EQ(page.Control(P::IDC_SETTING_SLI_ILLUMINATION).GetValue(), 0);
    // The commands of the taps were already drawn off above, so a 37 found here would be the
    // mirrored handbrake going back to the unit.
    EXPECT_TRUE(Values(McuCommands(), 37).empty());
}

TEST_F(SettingAdvancedTest, TheDriveRowTogglesAndAStrayValueShowsNothingUntilTapped) {
    // 5 is neither left (0) nor right (1), so the text starts empty. The first tap turns 5 into 1,
    // and the next one goes from 1 to 0.
    Data().dwDriveType = 5;
    Create();
    EXPECT_EQ(std::u16string(page.GetDriveText()), u"");
    Tap(page, Centre(page.GetDriveRow()));
    EXPECT_EQ(Data().dwDriveType, 1u);
    EXPECT_EQ(std::u16string(page.GetDriveText()), u"Right");
    // Drops the clicks so far, so that the count at the end belongs to the second tap alone.
    Clicks();
    Tap(page, Centre(page.GetDriveRow()));
    EXPECT_EQ(Data().dwDriveType, 0u);
    EXPECT_EQ(std::u16string(page.GetDriveText()), u"Left");
    EXPECT_EQ(Clicks(), 1);
}

TEST_F(SettingAdvancedTest, PresetsSetTheHueOfTheCurrentModeAndWhiteLeavesTheSlider) {
    // Set before the page starts, because a preset changes the hue and keeps the current
    // brightness: 80 percent comes back from the lights as v = 0.8.
    Data().iLEDBrightnessCurrent = 80;
    Create();
    Tap(page, Centre(page.GetPreset(3)));
    EXPECT_EQ(Data().iLEDDayHUE, 226);
    EXPECT_EQ(page.Control(P::IDC_SETTING_SLI_LED_HUE).GetValue(), 226);
    EXPECT_FLOAT_EQ(Hsv().h, 226.0f);
    EXPECT_FLOAT_EQ(Hsv().v, 0.8f);
    LedRgb rgb;
    led->GetLedRGB(&rgb);
    EXPECT_EQ(Data().iLEDRedCurrent, rgb.r);
    EXPECT_EQ(Data().iLEDBlueCurrent, rgb.b);
    TransformGL tf;
    page.GetPreset(3).GetTransform(tf);
    // A scale of 1.2 marks the chosen preset; an unmarked one is drawn at 1.0.
    EXPECT_FLOAT_EQ(tf.fScaleX, 1.2f);

    Tap(page, Centre(page.GetPreset(5)));
    // White is stored as hue -1 and lit with saturation 0. The slider is not moved to -1 but stays
    // at the 226 of the preset before.
    EXPECT_EQ(Data().iLEDDayHUE, -1);
    EXPECT_EQ(page.Control(P::IDC_SETTING_SLI_LED_HUE).GetValue(), 226) << "white leaves the slider";
    EXPECT_FLOAT_EQ(Hsv().s, 0.0f);

    page.OnHeadlightOn(1);
    Tap(page, Centre(page.GetPreset(1)));
    EXPECT_EQ(Data().iLEDNightHUE, 51);
    EXPECT_EQ(Data().iLEDDayHUE, -1) << "a preset at night changes the night hue";
    // The hue slider always sets the day hue and lights it at once, also at night; the highlight stays.
    page.HandleControlMSG(P::IDC_SETTING_SLI_LED_HUE, 5, 120, 0);
    EXPECT_EQ(Data().iLEDDayHUE, 120);
    EXPECT_FLOAT_EQ(Hsv().h, 120.0f);
    page.GetPreset(1).GetTransform(tf);
    EXPECT_FLOAT_EQ(tf.fScaleX, 1.2f);
    // By day the same slider does clear the mark: preset 1 was chosen at night and kept its 1.2
    // through the night move, and it drops to 1.0 only with this one.
    page.OnHeadlightOn(0);
    page.HandleControlMSG(P::IDC_SETTING_SLI_LED_HUE, 5, 10, 0);
    page.GetPreset(1).GetTransform(tf);
    EXPECT_FLOAT_EQ(tf.fScaleX, 1.0f);
}

TEST_F(SettingAdvancedTest, BrightnessSlidersMapToTheirPercentsAndApplyOnlyInTheirMode) {
    Create();
    EXPECT_EQ(page.Control(P::IDC_SETTING_SLI_LED_DAY).GetValue(), 60);
    EXPECT_EQ(page.Control(P::IDC_SETTING_SLI_LED_NIGHT).GetValue(), 30);
    // The day slider runs 0 to 60 for 40 to 100 percent, the night slider 0 to 30 for 10 to 40. So
    // day 20 stores 20 + 40 = 60 and night 30 stores 30 + 10 = 40. The last two rows lie one past
    // the end of their slider and must change nothing. The current percent follows a slider only
    // in that slider's own mode.
    struct Case {
        int id, value, night;
        int day, nightPercent, current;
    } cases[] = {
        {P::IDC_SETTING_SLI_LED_DAY, 0, 0, 40, 0, 40},
        {P::IDC_SETTING_SLI_LED_DAY, 60, 0, 100, 0, 100},
        {P::IDC_SETTING_SLI_LED_NIGHT, 0, 0, 100, 10, 100},
        {P::IDC_SETTING_SLI_LED_NIGHT, 30, 1, 100, 40, 40},
        {P::IDC_SETTING_SLI_LED_DAY, 20, 1, 60, 40, 40},
        {P::IDC_SETTING_SLI_LED_DAY, 61, 1, 60, 40, 40},
        {P::IDC_SETTING_SLI_LED_NIGHT, 31, 1, 60, 40, 40},
    };
    // The rows share one page and build on each other. Night 0 sent by day stores 10 but leaves
    // the current value at 100, and the next row, with the headlights on, is the first to bring
    // the current value down to 40.
    for (const Case& c : cases) {
        page.OnHeadlightOn(c.night);
        page.HandleControlMSG(c.id, 5, c.value, 0);
        EXPECT_EQ(Data().iLEDDayModeBrightness, c.day) << c.id << " " << c.value;
        EXPECT_EQ(Data().iLEDNightModeBrightness, c.nightPercent) << c.id << " " << c.value;
        EXPECT_EQ(Data().iLEDBrightnessCurrent, c.current) << c.id << " " << c.value;
    }
    // UpdateLedSettings pulls stored values back into range and writes them to the record: day 35
    // becomes 40, night 120 becomes 40, and day 120 further down becomes 100. Both sliders are
    // moved to match.
    Data().iLEDDayModeBrightness = 35;
    Data().iLEDNightModeBrightness = 120;
    page.UpdateLedSettings();
    EXPECT_EQ(Data().iLEDDayModeBrightness, 40);
    EXPECT_EQ(page.Control(P::IDC_SETTING_SLI_LED_DAY).GetValue(), 0);
    EXPECT_EQ(Data().iLEDNightModeBrightness, 40);
    EXPECT_EQ(page.Control(P::IDC_SETTING_SLI_LED_NIGHT).GetValue(), 30);
    Data().iLEDDayModeBrightness = 120;
    page.UpdateLedSettings();
    EXPECT_EQ(Data().iLEDDayModeBrightness, 100);
    EXPECT_EQ(page.Control(P::IDC_SETTING_SLI_LED_DAY).GetValue(), 60);
}

TEST_F(SettingAdvancedTest, TheAnimationGreysThePresetsAndTheHueSliderStaysActive) {
    Create();
    page.SetPos(93.0f, 440.0f, 0.0f, FALSE); // scrolled to the bottom, where the switch is
    TapSwitch(page, page.Control(P::IDC_SETTING_SLI_LED_ANIM), TRUE);
    EXPECT_EQ(Data().bLedAnimEffect, 1);
    for (int k = 0; k < P::kLedPresets; ++k)
        EXPECT_FALSE(page.GetPreset(k).IsEnabled()) << k;
    EXPECT_TRUE(page.Control(P::IDC_SETTING_SLI_LED_HUE).IsEnabled());
    // The presets are tapped from the unscrolled position, so that a tap without effect is due to
    // the greying and not to the page being scrolled away.
    page.SetPos(93.0f, 0.0f, 0.0f, FALSE);
    Tap(page, Centre(page.GetPreset(2)));
    EXPECT_NE(Data().iLEDDayHUE, 113) << "a greyed preset takes no touch";
    page.SetPos(93.0f, 440.0f, 0.0f, FALSE);
    TapSwitch(page, page.Control(P::IDC_SETTING_SLI_LED_ANIM), FALSE);
    EXPECT_EQ(Data().bLedAnimEffect, 0);
    EXPECT_TRUE(page.GetPreset(2).IsEnabled());
}

TEST_F(SettingAdvancedTest, WithoutTheLedObjectValuesAreStoredAndTheLightsLeftAlone) {
    // The page has to treat both the null pointer and the all-ones pointer as no lights, so the
    // whole sequence runs once with each.
    for (CLED* missing : {static_cast<CLED*>(nullptr), reinterpret_cast<CLED*>(-1)}) {
        P p;
        p.SetLED(missing);
        p.Initialize(13, nullptr, &tex, nullptr, m_hWnd, nullptr, nullptr, nullptr, 0);
        // Empties the log after start-up, so the two error lines looked for below stem from the
        // setters.
        TakeLog();
        p.SetLedHue(51, FALSE);
        EXPECT_EQ(Data().iLEDDayHUE, 51);
        EXPECT_EQ(p.Control(P::IDC_SETTING_SLI_LED_HUE).GetValue(), 51);
        p.SetLedDayModeBrightness(70);
        EXPECT_EQ(Data().iLEDDayModeBrightness, 70);
        const std::string log = TakeLog();
        EXPECT_NE(log.find("ERR:[CPanelSettingAdvanced::SetLedHue]: m_pLED is invalid.\r\n"),
                  std::string::npos);
        EXPECT_NE(log.find("ERR:[CPanelSettingAdvanced::SetLedDayModeBrightness]: m_pLED is invalid.\r\n"),
                  std::string::npos);
        // 200 is above the day limit of 100 and would be cut to it if the update ran. It must stay
        // 200, because without lights UpdateLedSettings leaves the record as it is.
        Data().iLEDDayModeBrightness = 200;
        p.UpdateLedSettings();
        p.SetLedAnimEffect(TRUE);
        EXPECT_EQ(Data().iLEDDayModeBrightness, 200) << "nothing at all without the LEDs";
        EXPECT_EQ(Data().bLedAnimEffect, 0);
    }
}

TEST_F(SettingAdvancedTest, TheLockGreysTheVehicleRowsAndReArmsThePinPad) {
    Create();
    page.HandleControlMSG(P::IDC_SETTING_BTN_LOCK, 0, 0, 0);
    EXPECT_TRUE(page.IsLocked());
    EXPECT_FALSE(page.GetDriveRow().IsEnabled());
    EXPECT_FALSE(page.Control(P::IDC_SETTING_SLI_HANDBRAKE).IsEnabled());
    EXPECT_FALSE(page.Control(P::IDC_SETTING_SLI_ILLUMINATION).IsEnabled());
    EXPECT_TRUE(page.Control(P::IDC_SETTING_SLI_LED_DAY).IsEnabled()) << "the LED group stays usable";
    // Locking posts password mode 1, and unlocking further down posts 2.
    EXPECT_EQ(PasswordModes(), (std::vector<WPARAM>{1}));
    // Leaving while locked posts mode 1 once more and still switches the page. Once the page is
    // unlocked, the last back press of this test posts no mode at all.
    page.HandleControlMSG(P::IDC_SETTING_BTN_BACK, 0, 0, 0);
    EXPECT_EQ(PasswordModes(), (std::vector<WPARAM>{1})) << "back while locked locks the pad again";
    auto pages = Take(WM_MSG_SWITCH_PAGE);
    ASSERT_EQ(pages.size(), 1u);
    EXPECT_EQ(pages[0].page->para, 1);
    EXPECT_EQ(pages[0].page->animationType, 0);
    page.HandleControlMSG(P::IDC_SETTING_BTN_LOCK, 0, 0, 0);
    EXPECT_FALSE(page.IsLocked());
    EXPECT_TRUE(page.GetDriveRow().IsEnabled());
    EXPECT_EQ(PasswordModes(), (std::vector<WPARAM>{2}));
    page.HandleControlMSG(P::IDC_SETTING_BTN_BACK, 0, 0, 0);
    EXPECT_TRUE(PasswordModes().empty());
}

TEST_F(SettingAdvancedTest, ACameraTypeChangeIsStored) {
    Create();
    page.OnCameraTypeChange(3);
    EXPECT_EQ(Data().dwCameraType, 3u);
    EXPECT_TRUE(Logged("APP:MSG:GUI:Settings: [CPanelSettingAdvanced::OnCameraTypeChange] [3].\r\n"));
}
