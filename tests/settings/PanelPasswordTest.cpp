// The PIN pad as page 17 of the settings screen, typed on with touches where the README says its keys
// are: the right code answers the requester once, 400 ms later; a wrong one clears after 400 ms; the
// lock modes, a new code, the back key; and nothing typed or touched reaches the log.
#include <string>

#include "gui/ControlNotifyCode.h"
#include "SettingsScreenFixture.h"
#include "shell/PageRequests.h"

namespace {

using W = CPanelSettingWrapper;
using P = CPanelPassword;

// Read at run time, so that the compiler cannot fold the factory code into the binary as text.
volatile int g_factoryDigits[] = {9, 1, 4, 6};

std::vector<int> FactoryDigits() {
    return {g_factoryDigits[0], g_factoryDigits[1], g_factoryDigits[2], g_factoryDigits[3]};
}

struct Answer {
    int idControl, wMsg;
    void* context;
};

std::vector<Answer> s_answers;

// The general page's answer: its advanced-settings click opens page 13.
void OnAnswer(int idControl, int wMsg, int, LPARAM, void* context) {
    s_answers.push_back({idControl, wMsg, context});
    if (idControl == 1187)
        SwitchPage(10, -1, 1, 13, nullptr, 0);
}

class PasswordTest : public SettingsScreenTest {
protected:
    void SetUp() override {
        SettingsScreenTest::SetUp();
        s_answers.clear();
        Create();
    }
    P& pad() { return setting.GetPasswordPage(); }
    // What the general page sends for its advanced-settings entry, as the controller hands it on
    // after it asked for page 17.
    void Request(ControlNotifyProc callback = OnAnswer) {
        MessageBoxRequest request{1187, callback,   &m_context, 0, u"Advance", u"Advance Settings",
                                  0,    0xFFFFFFFF, 0};
        setting.OnShowPasswordBox(&request);
        setting.OnEnterPanel(W::kPagePassword, 1, nullptr);
        Frames(30); // the fade in
    }
    // The key of digit d: 1-5 on the upper row, 6-9 and 0 on the lower.
    static TouchPoint KeyOf(int d) {
        const int column = d == 0 ? 4 : (d - 1) % 5;
        return {313 + 90 * column, d == 0 || d > 5 ? 410 : 320};
    }
    void Type(const std::vector<int>& digits) {
        for (int d : digits) {
            TouchPoint pt = KeyOf(d);
            Tap(pt.x, pt.y);
        }
    }
    int Filled() {
        int n = 0;
        for (int box = 0; box < P::kDigits; ++box)
            n += pad().IsBoxFilled(box) ? 1 : 0;
        return n;
    }
    std::vector<int> Pages13() {
        std::vector<int> paras;
        for (const PostedPage& p : TakePages())
            paras.push_back(p.para);
        return paras;
    }

    // The log since the last call, less the missing wallpaper's lines (no wallpaper is loaded here).
    std::string TakePadLog() {
        std::string out, log = TakeLog();
        for (size_t at = 0, end; at < log.size(); at = end + 1) {
            end = log.find('\n', at);
            if (end == std::string::npos)
                end = log.size();
            const std::string line = log.substr(at, end - at);
            if (line.rfind("GetTexture FAILED!:200", 0) != 0)
                out += line + "\n";
        }
        return out;
    }

    int m_context = 0;
};

} // namespace

TEST_F(PasswordTest, TheRightCodeAnswersTheRequesterOnce400msLater) {
    Request();
    EXPECT_EQ(std::u16string(pad().GetTitle()), u"Advance");
    EXPECT_EQ(std::u16string(pad().GetText()), u"Advance Settings");
    TakeLog();
    Type(FactoryDigits());
    EXPECT_TRUE(pad().IsUnlocked());
    EXPECT_TRUE(s_answers.empty()) << "the answer waits";
    // Taps while the answer is pending change nothing.
    Type({1, 2});
    EXPECT_TRUE(s_answers.empty());
    Advance(400);
    ASSERT_EQ(s_answers.size(), 1u);
    EXPECT_EQ(s_answers[0].idControl, 1187);
    EXPECT_EQ(s_answers[0].wMsg, NOTIFY_CLICK);
    EXPECT_EQ(s_answers[0].context, &m_context);
    EXPECT_EQ(Pages13(), std::vector<int>{13}) << "the requester opens the advanced page";
    EXPECT_EQ(pad().GetInputLength(), 0);
    EXPECT_EQ(Filled(), 0);
    Advance(2000);
    EXPECT_EQ(s_answers.size(), 1u) << "once";
    const std::string log = TakePadLog();
    EXPECT_NE(log.find("MSG:[CPanelPassword::Input]: Verify successfully.\r\n"), std::string::npos);
    for (char digit = '0'; digit <= '9'; ++digit)
        EXPECT_EQ(log.find(digit), std::string::npos) << "no digit, code or touch position: " << log;
}

TEST_F(PasswordTest, AWrongCodeClearsAfter400msAndTheNextCodeIsTyped) {
    Request();
    TakeLog();
    Type({1, 2, 3});
    EXPECT_EQ(Filled(), 3);
    Type({4});
    EXPECT_EQ(Filled(), 4);
    EXPECT_FALSE(pad().IsUnlocked());
    // The tap moved the clock 150 ms past the fourth digit's release.
    Advance(400 - 150 - 1);
    EXPECT_EQ(Filled(), 4);
    Advance(1);
    EXPECT_EQ(Filled(), 0);
    EXPECT_EQ(pad().GetInputLength(), 0);
    EXPECT_TRUE(s_answers.empty());
    Type(FactoryDigits());
    Advance(400);
    EXPECT_EQ(s_answers.size(), 1u);
    const std::string log = TakePadLog();
    for (char digit = '0'; digit <= '9'; ++digit)
        EXPECT_EQ(log.find(digit), std::string::npos) << log;
}

TEST_F(PasswordTest, UnlockedThePadAnswersAtEntryUntilLockedAgain) {
    setting.SetPasswordMode(P::kModeUnlock, 0);
    Request();
    ASSERT_EQ(s_answers.size(), 1u) << "answered as page 17 is entered";
    EXPECT_EQ(s_answers[0].idControl, 1187);
    setting.SetPasswordMode(P::kModeLock, 0);
    Request();
    EXPECT_EQ(s_answers.size(), 1u) << "locked again: the code is asked";
    Type(FactoryDigits());
    Advance(400);
    EXPECT_EQ(s_answers.size(), 2u);
    // After a right code every later request is answered at once, drawing only the backdrop.
    Request();
    EXPECT_EQ(s_answers.size(), 3u);
    setting.SetPasswordMode(99, 0);
    EXPECT_TRUE(pad().IsUnlocked()) << "other modes do nothing";
}

TEST_F(PasswordTest, ANewCodeMustBeFourDigitsAndReplacesTheOldOne) {
    const std::u16string tooShort = u"12", letters = u"12a4", longer = u"12345", mine = u"2580";
    for (const std::u16string& bad : {tooShort, letters, longer})
        setting.SetPasswordMode(P::kModeSetCode, reinterpret_cast<LPARAM>(bad.c_str()));
    setting.SetPasswordMode(P::kModeSetCode, 0);
    Request();
    Type({1, 2, 3, 4});
    Advance(400);
    EXPECT_TRUE(s_answers.empty());
    Type(FactoryDigits());
    Advance(400);
    EXPECT_EQ(s_answers.size(), 1u) << "the refused codes left the code in force";
    setting.SetPasswordMode(P::kModeLock, 0);
    setting.SetPasswordMode(P::kModeSetCode, reinterpret_cast<LPARAM>(mine.c_str()));
    Request();
    Type(FactoryDigits());
    Advance(400);
    EXPECT_EQ(s_answers.size(), 1u);
    Type({2, 5, 8, 0});
    Advance(400);
    EXPECT_EQ(s_answers.size(), 2u);
}

TEST_F(PasswordTest, WithoutACallbackTheRightCodeLogsAndClears) {
    Request(nullptr);
    Type(FactoryDigits());
    Advance(400);
    EXPECT_TRUE(Logged("ERR:m_pCallbackFunc is NULL!!!!\r\n"));
    EXPECT_EQ(pad().GetInputLength(), 0);
    // Unlocked without a callback, entering does nothing; a null request keeps the last one.
    setting.OnShowPasswordBox(nullptr);
    setting.OnEnterPanel(W::kPagePassword, 0, nullptr);
    EXPECT_TRUE(s_answers.empty());
    EXPECT_TRUE(TakePages().empty());
}

TEST_F(PasswordTest, TheBackKeyClearsAndLeavesToTheGeneralPageWithoutAnswering) {
    Request();
    Type({9, 1});
    TakeBeeps();
    TakePages();
    Tap(748, 40);
    EXPECT_EQ(pad().GetInputLength(), 0);
    EXPECT_EQ(Filled(), 0);
    const std::vector<PostedPage> pages = TakePages();
    ASSERT_EQ(pages.size(), 1u);
    EXPECT_EQ(pages[0].idClass, 10);
    EXPECT_EQ(pages[0].para, 1);
    EXPECT_EQ(pages[0].animationType, 0);
    EXPECT_EQ(TakeBeeps(), 1);
    Advance(1000);
    EXPECT_TRUE(s_answers.empty());
}
