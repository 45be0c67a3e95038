// The MAC keypad: its layout, the last twelve digits kept, delete, and OK handing the digits to the
// CarPlay adapter, which stores them.
#include "factory/PanelSetMAC.h"
#include "projection/CarplayAdapter.h"
#include "settings/SettingsPageFixture.h"
#include "sim/drivers/DeviceDrivers.h"

namespace {

class PanelSetMACTest : public settingstest::SettingsPageTest {
protected:
    void SetUp() override {
        SettingsPageTest::SetUp();
        velmora::sim::RegisterDeviceDrivers();
        for (int id : {521, 522})
            AddFlatPicture(tex, id, 128, 128);
        Build(panel, CPanelSetMAC::kPanelId);
        Enter(panel);
    }
    // Keys by their captions: "0".."9", "A".."F", "<" for delete, "K" for OK.
    void Type(const std::string& keys) {
        for (char c : keys) {
            const int index = c == '<' ? 16 : c == 'K' ? 17 : c <= '9' ? c - '0' : c - 'A' + 10;
            Tap(panel, panel.Key(index));
        }
    }

    CPanelSetMAC panel;
};

TEST_F(PanelSetMACTest, TwoRowsOfNineKeysSpanTheScreenAtTheKeyPitch) {
    // 800 pixels: a pitch of 85, keys from -340 to 340.
    EXPECT_FLOAT_EQ(panel.Key(0).GetPosX(), -340.0f);
    EXPECT_FLOAT_EQ(panel.Key(8).GetPosX(), 340.0f);
    EXPECT_FLOAT_EQ(panel.Key(17).GetPosX(), 340.0f);
    EXPECT_FLOAT_EQ(panel.Key(0).GetPosY(), -50.0f);
    EXPECT_FLOAT_EQ(panel.Key(9).GetPosY(), -160.0f);
}

TEST_F(PanelSetMACTest, TheTextKeepsTheLastTwelveDigitsAndDeleteStopsAtEmpty) {
    struct Case {
        std::string keys;
        std::u16string text;
    } cases[] = {{"0123456789ABC", u"123456789ABC"}, {"<<", u""}, {"AB<", u"A"}, {"12K", u"12"}};
    for (const Case& c : cases) {
        while (!panel.GetText().empty())
            Type("<");
        Type(c.keys);
        EXPECT_EQ(panel.GetText(), c.text) << c.keys;
    }
    EXPECT_TRUE(Take(WM_MSG_MAC_CHANGED).empty()) << "OK with fewer than twelve digits sends nothing";
}

TEST_F(PanelSetMACTest, OkOnTwelveDigitsStoresThemAsTheUnitsAddress) {
    Type("001122AABBCCK");
    EXPECT_EQ(std::u16string(CCarplayAdapter::GetInstance()->GetMAC()), u"00-11-22-AA-BB-CC");
    EXPECT_EQ(panel.GetText(), u"001122AABBCC") << "the digits stay until the mode ends";
}

} // namespace
