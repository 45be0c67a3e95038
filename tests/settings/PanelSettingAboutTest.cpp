// The about page: the versions and ids it reads, the MCU version from the MCU state, the QR code's
// text, the update buttons that the drive's files show, the MCU update request and its answers, and
// the hidden factory entry's taps.
#include <gtest/gtest.h>

#include "base/RegistryKey.h"
#include "fixtures/McuCommandLog.h"
#include "GeneralPagesFixture.h"
#include "gui/GlScreen.h"
#include "gui/QRReadBack.h"
#include "settings/HiddenTapCounter.h"
#include "settings/McuVersionText.h"
#include "settings/PanelSettingAbout.h"
#include "sim/drivers/DeviceDrivers.h"
#include "sim/mcu/PtyPeer.h"
#include "vehicle/CommanderEx.h"

namespace {

using P = CPanelSettingAbout;

class ItemLink : public CCommanderEx {
public:
    BYTE GetItem(int id) override { return id >= 0 && id < 256 ? items[id] : 0; }
    std::array<BYTE, 256> items{};
};

class SettingAboutTest : public GeneralPagesTest {
protected:
    void SetUp() override {
        GeneralPagesTest::SetUp();
        velmora::sim::RegisterDeviceDrivers();
    }
    void Package() { page.OnMCUCmd(0, reinterpret_cast<LPARAM>(&link)); }
    void UpdateStatus(BYTE status) {
        link.items[255] = status;
        page.OnMCUCmd(0x10000 + 255, reinterpret_cast<LPARAM>(&link));
    }
    void OpenLink() {
        std::string error;
        ASSERT_TRUE(m_peer.Open(m_root.string(), "COM3", &error)) << error;
        ASSERT_TRUE(link.Open(nullptr, nullptr, u"COM3:", CBR_115200, nullptr, 248));
        page.SetCommander(&link);
    }
    // Taps the hidden area n times, gapMs apart.
    void Taps(int n, DWORD gapMs = 500) {
        for (int i = 0; i < n; ++i) {
            velmora::Clock::Advance(gapMs);
            page.HandleControlMSG(P::IDC_SETTING_BTN_SOFTWARE_VERSION, 0, 0, 0);
        }
    }
    BOOL FactoryShown() const { return page.GetButton(P::IDC_SETTING_BTN_FACTORY_MODE).IsVisible(); }

    velmora::sim::PtyPeer m_peer;
    ItemLink link;
    P page;
};

} // namespace

TEST(McuVersionText, ItemsGiveTheVersionAndItsText) {
    struct Case {
        int low, high;
        const char16_t* text;
    };
    const Case cases[] = {{57, 0, u"V0.5.7"},  {5, 16, u"V0.0.5"},   {232, 3, u"V10.0.0"},
                          {123, 0, u"V1.2.3"}, {237, 3, u"V10.0.5"}, {255, 255, u"V655.3.5"}};
    for (const Case& c : cases)
        EXPECT_EQ(McuVersionText(McuVersionOf(c.low, c.high)), c.text) << c.low << " " << c.high;
}

TEST_F(SettingAboutTest, ShowsTheVersionsTheOemSectorsIdAndTheMac) {
    Init(page, 11);
    EXPECT_EQ(std::u16string(page.GetValueText(P::kOsVersion)), u"VELMORA-SIM-OS 1.0");
    EXPECT_EQ(std::u16string(page.GetValueText(P::kSoftwareVersion)), u"R58_V1.9.5.7");
    EXPECT_EQ(std::u16string(page.GetValueText(P::kMcuVersion)), u"V1.0.0");
    // "VELMORA-SIM-0001" as four little-endian words, high half first.
    EXPECT_EQ(std::u16string(page.GetValueText(P::kHardwareId)), u"4D4C-4556-2D41-524F-2D4D-4953-3130-3030");
    EXPECT_EQ(std::u16string(page.GetValueText(P::kMac)), u"00-00-00-00-00-00");
    EXPECT_FALSE(page.IsQRCodeBuilt());
    // A MAC stored later shows at the change's notice.
    CRegistryKey key;
    ASSERT_TRUE(key.Create(HKEY_LOCAL_MACHINE, u"Drivers\\USB\\FunctionDrivers\\ncmfn\\"));
    ASSERT_TRUE(key.SetString(u"MacAddress", u"021122334455"));
    page.OnMACChanged();
    EXPECT_EQ(std::u16string(page.GetValueText(P::kMac)), u"02-11-22-33-44-55");
}

TEST_F(SettingAboutTest, AnOsVersionFillingTheWholeAnswerIsReadTo259Characters) {
    auto& oem = *velmora::sim::RegisterDeviceDrivers().oemSector;
    oem.SetOsVersion(std::u16string(260, u'A')); // 520 bytes, no terminator
    Init(page, 11);
    oem.SetOsVersion(u"");
    // The QR text carries it whole (the row's caption holds fewer).
    EXPECT_NE(page.DeviceInfoText().find("OS Version: " + std::string(259, 'A') + ";"), std::string::npos);
}

TEST_F(SettingAboutTest, TheFirstMcuStateSetsTheVersionAndBuildsTheQrCodeOnce) {
    Init(page, 11);
    link.items[8] = 223;
    link.items[11] = 0;
    Package();
    EXPECT_EQ(std::u16string(page.GetValueText(P::kMcuVersion)), u"V2.2.3");
    ASSERT_TRUE(page.IsQRCodeBuilt());
    int size[2] = {};
    page.GetQRCode().GetSize(size);
    EXPECT_GT(size[0], 0);
    int scaled[2] = {};
    page.GetQRCode().GetScaledSize(scaled);
    EXPECT_NEAR(scaled[0], 360, 1);
    EXPECT_EQ(page.DeviceInfoText(), "DeviceID: 4D4C-4556-2D41-524F-2D4D-4953-3130-3030;\r\n"
                                     "OS Version: VELMORA-SIM-OS 1.0;\r\nSoftware Version: R58_V1.9.5.7;\r\n"
                                     "MCU Version: V2.2.3;\r\nHardware Version: VLM_V1.3.0;\r\n");
    const CTextureGL* picture = page.GetQRCode().GetImage().GetTexture();
    // A second state changes the row, not the code.
    link.items[8] = 57;
    Package();
    EXPECT_EQ(std::u16string(page.GetValueText(P::kMcuVersion)), u"V0.5.7");
    EXPECT_EQ(page.GetQRCode().GetImage().GetTexture(), picture);
}

TEST_F(SettingAboutTest, UpdateButtonsFollowTheDrivesFiles) {
    // A package the start once took the system button from counts for nothing.
    MakeFile(u"\\USB Disk\\manifest.bin");
    Init(page, 11);
    EXPECT_FALSE(page.GetButton(P::IDC_SETTING_BTN_UPDATE_OS).IsVisible());
    EXPECT_FALSE(page.GetButton(P::IDC_SETTING_BTN_UPDATE_MCU).IsVisible());
    MakeFile(u"\\USB Disk\\update.bin");
    page.OnDeviceChanged();
    EXPECT_TRUE(page.GetButton(P::IDC_SETTING_BTN_UPDATE_OS).IsVisible());
    EXPECT_FALSE(page.GetButton(P::IDC_SETTING_BTN_UPDATE_MCU).IsVisible());
    MakeFile(u"\\USB Disk\\MCU.bin");
    P next;
    Init(next, 11);
    EXPECT_TRUE(next.GetButton(P::IDC_SETTING_BTN_UPDATE_OS).IsVisible());
    EXPECT_TRUE(next.GetButton(P::IDC_SETTING_BTN_UPDATE_MCU).IsVisible());
    next.HandleControlMSG(P::IDC_SETTING_BTN_UPDATE_OS, 0, 0, 0);
    const auto pages = Take(WM_MSG_SWITCH_PAGE);
    ASSERT_EQ(pages.size(), 1u);
    EXPECT_EQ(pages[0].page->idClass, 19);
    EXPECT_EQ(pages[0].page->para, 1);
}

TEST_F(SettingAboutTest, AGoodMcuFileAndAnAcceptedRequestArmTheUpdateAndShowTheNotice) {
    OpenLink();
    Init(page, 11);
    // A file whose checksum is wrong: the box that says so.
    MakeFile(u"\\USB Disk\\MCU.bin", "firmware");
    MakeFile(u"\\USB Disk\\Checksum_MCU.txt", "CRC32: 00000000");
    page.HandleControlMSG(P::IDC_SETTING_BTN_UPDATE_MCU, 0, 0, 0);
    auto boxes = Take(WM_MSG_MESSAGE_BOX);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].box->idReturn, P::IDC_SETTING_UPDATE_MCU_NO_FILE);
    EXPECT_EQ(boxes[0].second, u"File does not exist or the file is corrupt");
    // CRC-32 of "firmware".
    MakeFile(u"\\USB Disk\\Checksum_MCU.txt", "CRC32: D5ECD7C4");
    page.HandleControlMSG(P::IDC_SETTING_BTN_UPDATE_MCU, 0, 0, 0);
    boxes = Take(WM_MSG_MESSAGE_BOX);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].box->idReturn, P::IDC_SETTING_UPDATE_MCU_CONFIRM);
    EXPECT_EQ(boxes[0].first, u"Confirm Update MCU");
    page.HandleControlMSG(P::IDC_SETTING_UPDATE_MCU_CONFIRM, 1, 0, 0);
    EXPECT_EQ(Values(ReadMcuCommands(m_peer), 255), std::vector<int>{1});
    EXPECT_TRUE(page.IsRequestPending());
    EXPECT_TRUE(Take(WM_MSG_MESSAGE_BOX).empty()); // the confirmation box stays
    UpdateStatus(1);
    EXPECT_FALSE(page.IsRequestPending());
    EXPECT_EQ(data().bMCUSoftwareUpdateFlag, 1);
    EXPECT_EQ(data().idCurSRC, 0x30000u);
    boxes = Take(WM_MSG_MESSAGE_BOX);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].box->nButtons, -1);
    EXPECT_EQ(boxes[0].second, u"Press RES button to \ncomplete update.");
    // Saved at once: the next start opens the update.
    CAppConfig reread;
    reread.Load();
    EXPECT_EQ(reread.GetData().bMCUSoftwareUpdateFlag, 1);
}

TEST_F(SettingAboutTest, RefusedOrUnaskedStatusesAndTheUpdatePanel) {
    Init(page, 11);
    // Without a request 0 and 1 do nothing; 2 opens the MCU update panel all the same.
    UpdateStatus(1);
    EXPECT_EQ(data().bMCUSoftwareUpdateFlag, 0);
    UpdateStatus(2);
    const auto pages = Take(WM_MSG_SWITCH_PAGE);
    ASSERT_EQ(pages.size(), 1u);
    EXPECT_EQ(pages[0].page->idClass, 34);
    // No link: nothing is sent, and a refusal reports the failure.
    page.RequestUpdateMCU(1);
    UpdateStatus(0);
    const auto states = Take(WM_MSG_MCU_UPDATE_STATE);
    ASSERT_EQ(states.size(), 1u);
    EXPECT_EQ(states[0].wParam, 4u);
    EXPECT_EQ(data().bMCUSoftwareUpdateFlag, 0);
    EXPECT_TRUE(Logged("###### OnRequestUpdateMCUFailed \r\n"));
}

TEST_F(SettingAboutTest, TenQuickTapsShowTheHiddenButtonAgainOnEveryVisit) {
    Init(page, 11);
    EXPECT_FALSE(FactoryShown());
    Taps(9);
    EXPECT_FALSE(FactoryShown());
    EXPECT_TRUE(Take(WM_MSG_PLAY_SOUND_EFFECT).empty()); // silent taps
    Taps(1);
    EXPECT_TRUE(FactoryShown());
    EXPECT_TRUE(page.IsEngineeringMode());
    EXPECT_EQ(Take(WM_MSG_PLAY_SOUND_EFFECT).size(), 1u);
    // Leaving ends the mode; the button stays until the next start.
    page.OnQuitPanel(0, 0, nullptr);
    EXPECT_FALSE(page.IsEngineeringMode());
    EXPECT_TRUE(FactoryShown());
    Taps(10);
    EXPECT_TRUE(page.IsEngineeringMode());
    page.HandleControlMSG(P::IDC_SETTING_BTN_FACTORY_MODE, 0, 0, 0);
    EXPECT_EQ(PagesAsked(), std::vector<int>{16});
    EXPECT_EQ(data().bActiveFactory, 1);
    P next;
    Init(next, 11);
    EXPECT_TRUE(next.GetButton(P::IDC_SETTING_BTN_FACTORY_MODE).IsVisible());
}

TEST(HiddenTapCounter, APauseOf3000MsStartsTheCountAgain) {
    CHiddenTapCounter taps;
    DWORD t = 100; // soon after start: the first tap still only starts the timing
    for (int i = 0; i < 5; ++i)
        EXPECT_FALSE(taps.Tap(t += 2999, FALSE));
    EXPECT_FALSE(taps.Tap(t += 3000, FALSE));
    EXPECT_EQ(taps.Count(), 0);
    for (int i = 0; i < 8; ++i)
        EXPECT_FALSE(taps.Tap(t += 100, FALSE));
    EXPECT_TRUE(taps.Tap(t += 100, FALSE));
    EXPECT_EQ(taps.Count(), 0);
    // While unlocked a tap only restarts the count.
    EXPECT_FALSE(taps.Tap(t += 100, TRUE));
    EXPECT_EQ(taps.Count(), 0);
}

TEST_F(SettingAboutTest, TheDrawnQrCodeReadsBackAsTheDeviceText) {
    GlScreen screen{800, 480};
    ASSERT_TRUE(screen.IsReady());
    Init(page, 11);
    link.items[8] = 223;
    Package();
    // Right of the side menu, scrolled to its end, where the code lies.
    page.SetPos(93.0f, 930.0f, 0.0f, FALSE);
    screen.BeginFrame();
    page.Render();
    std::vector<GLubyte> rgba(800u * 480u * 4u);
    glFinish();
    glReadPixels(0, 0, 800, 480, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
    std::vector<unsigned char> grey(800u * 480u);
    for (size_t y = 0; y < 480; ++y)
        for (size_t x = 0; x < 800; ++x) {
            const GLubyte* p = &rgba[((479 - y) * 800 + x) * 4];
            grey[y * 800 + x] = static_cast<unsigned char>((p[0] + p[1] + p[2]) / 3);
        }
    // The read-back takes a final newline for the decoder's own.
    std::string expected = page.DeviceInfoText();
    expected.pop_back();
    EXPECT_EQ(guitest::ReadQRCode(grey, 800, 480), expected);
    EXPECT_NE(page.DeviceInfoText().find("MCU Version: V2.2.3;"), std::string::npos);
}
