// Page switches are posted as heap requests that the receiver frees; the keyboard, explorer, message
// box and PIN pad requests are sent with records that live for the time of the send.
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "fixtures/ShellTestRoot.h"
#include "shell/GUI_Quillon.h"
#include "shell/PageRequests.h"
#include "shell/ShellCommands.h"
#include "UIWindowThread.h"
#include "velmora/Clock.h"

namespace {

class PageRequests : public ShellTestRoot {};

// An empty callback: the tests compare its address in the records and do not call it.
void Notify(int, int, int, LPARAM, void*) {}

} // namespace

TEST_F(PageRequests, SwitchPagePostsARequestThatTheReceiverFrees) {
    UIWindowThread window;
    int zoomOrigin = 0;
    // The address of a local int stands in for an object. It may be compared but not followed, as
    // no CObjectGL lies there.
    auto* origin = reinterpret_cast<CObjectGL*>(&zoomOrigin);
    EXPECT_EQ(SwitchPage(10, -1, 1, 17, origin, 1), 1);
    // The request is posted, so it can arrive after SwitchPage has returned; the test has to wait
    // for it.
    auto received = window.WaitForCount(1);
    ASSERT_EQ(received.size(), 1u);
    EXPECT_EQ(received[0].message, WM_MSG_SWITCH_PAGE);
    EXPECT_EQ(received[0].wParam, 0u);
    ASSERT_TRUE(received[0].page);
    const SwitchPageRequest& r = *received[0].page;
    EXPECT_EQ(r.idClass, 10);
    EXPECT_EQ(r.idPanel, -1);
    EXPECT_EQ(r.animationType, 1);
    EXPECT_EQ(r.para, 17);
    EXPECT_EQ(r.ptr, origin);
    EXPECT_EQ(r.flag, 1);
    // The class goes above the low 16 bits and the panel into them: 10 and -1 give 0xa0000 |
    // 0xffff = 0xaffff, and the class read back is 10.
    EXPECT_EQ(MAKE_PANEL_ID(r.idClass, r.idPanel), 0xaffffu) << "-1 names the principal panel";
    EXPECT_EQ(GET_PANEL_CLASS_ID(0xaffffu), 10u);
}

TEST_F(PageRequests, SwitchPagesArriveInPostingOrder) {
    UIWindowThread window;
    // The last three arguments are left to their defaults; the pointer and the flag are checked
    // below as null and 0.
    for (int idClass = 1; idClass <= 5; ++idClass)
        ASSERT_EQ(SwitchPage(idClass, 0, 0), 1);
    auto received = window.WaitForCount(5);
    ASSERT_EQ(received.size(), 5u);
    for (int i = 0; i < 5; ++i) {
        ASSERT_TRUE(received[i].page);
        EXPECT_EQ(received[i].page->idClass, i + 1);
        EXPECT_EQ(received[i].page->ptr, nullptr);
        EXPECT_EQ(received[i].page->flag, 0);
    }
}

TEST_F(PageRequests, RequestsFromManyThreadsEachArriveOnce) {
    UIWindowThread window;
    constexpr int kThreads = 4;
    constexpr int kEach = 50;
    std::vector<std::thread> senders;
    for (int t = 0; t < kThreads; ++t)
        senders.emplace_back([t] {
            // The class names the thread, the panel counts its requests, and the last argument is
            // unique over all threads: thread 2 at i = 7 sends 2 * 50 + 7 = 107.
            for (int i = 0; i < kEach; ++i)
                SwitchPage(t + 1, i, 0, t * kEach + i);
        });
    for (auto& sender : senders)
        sender.join();
    auto received = window.WaitForCount(kThreads * kEach);
    ASSERT_EQ(received.size(), size_t(kThreads * kEach));
    std::set<int> paras;
    // Starts at -1 so that each sender's first request, with panel 0, already counts as greater.
    std::vector<int> lastIndex(kThreads, -1);
    for (const ReceivedMessage& m : received) {
        ASSERT_TRUE(m.page);
        // The set drops duplicates, so 200 different values among 200 messages mean that none was
        // lost or doubled. No order between different senders is expected.
        paras.insert(m.page->para);
        int sender = m.page->idClass - 1;
        EXPECT_GT(m.page->idPanel, lastIndex[sender]) << "one sender's requests keep their order";
        lastIndex[sender] = m.page->idPanel;
    }
    EXPECT_EQ(paras.size(), size_t(kThreads * kEach)) << "every request once";
}

TEST_F(PageRequests, SwitchPageWithoutUIWindowPostsNothingAndSaysSo) {
    UIWindowThread window;
    // The window itself lives on; clearing the global handle alone has to stop the post.
    g_hUIWnd = nullptr;
    EXPECT_EQ(SwitchPage(1, -1, 1), 0) << "nothing was posted, so no success is reported";
    EXPECT_TRUE(window.Settle().empty());
}

TEST_F(PageRequests, RequestThatCannotBePostedIsFreedBySwitchPage) {
    // A window that is gone: the post fails and nobody would ever free the request (the leak check
    // at exit catches a request left behind).
    HWND gone;
    {
        UIWindowThread window;
        // The handle is kept past the end of this block, where the window is destroyed, and then
        // names a window that no longer exists.
        gone = window.Hwnd();
    }
    g_hUIWnd = gone;
    EXPECT_EQ(SwitchPage(2, 0, 0), 0);
    // Keeps the dead handle from reaching the code that runs after this test.
    g_hUIWnd = nullptr;
}

TEST_F(PageRequests, KeyboardRequestCarriesTheArgumentsInRecordOrder) {
    UIWindowThread window;
    int context = 0;
    std::u16string title = u"Input New Device Name";
    ShowKeyboardPanel(5587, Notify, &context, 6, title.c_str(), u"My Car", 14, 1);
    auto received = window.Received();
    ASSERT_EQ(received.size(), 1u) << "sent: handled before ShowKeyboardPanel returns";
    EXPECT_EQ(received[0].message, WM_MSG_SHOW_KEYBOARD);
    // With this message, wParam 1 announces a record in lParam; the message box's close request
    // further down uses 0 and no record.
    EXPECT_EQ(received[0].wParam, 1u);
    ASSERT_TRUE(received[0].keyboard);
    const KeyboardRequest& r = *received[0].keyboard;
    EXPECT_EQ(r.idReturn, 5587);
    EXPECT_EQ(r.pfnCallback, &Notify);
    EXPECT_EQ(r.pContext, &context);
    EXPECT_EQ(r.nInputType, 6);
    EXPECT_EQ(r.nMaxLength, 14);
    EXPECT_EQ(r.bReturn, 1);
    // The texts are compared by content from the receiver's own strings, because the record lasts
    // no longer than the send.
    EXPECT_EQ(received[0].texts, (std::vector<std::u16string>{title, u"My Car"}));
}

TEST_F(PageRequests, ExplorerRequestCarriesTheArgumentsInRecordOrder) {
    UIWindowThread window;
    int context = 0;
    ShowExplorerPanel(6091, Notify, &context, u"Navigation", u"\\", u"EXE");
    auto received = window.Received();
    ASSERT_EQ(received.size(), 1u);
    EXPECT_EQ(received[0].message, WM_MSG_SHOW_EXPLORER);
    EXPECT_EQ(received[0].wParam, 1u);
    ASSERT_TRUE(received[0].explorer);
    EXPECT_EQ(received[0].explorer->idReturn, 6091);
    EXPECT_EQ(received[0].explorer->pfnCallback, &Notify);
    EXPECT_EQ(received[0].explorer->pContext, &context);
    // The three texts must keep the order of the arguments; all differ, so a swap would show.
    EXPECT_EQ(received[0].texts, (std::vector<std::u16string>{u"Navigation", u"\\", u"EXE"}));
}

TEST_F(PageRequests, MessageBoxAndPasswordBoxSwapCloseFlagAndTimeOutInTheRecord) {
    struct BoxCase {
        const char* name;
        // Both functions have this same signature, so one table can run the same checks on each.
        LRESULT (*show)(HWND, int, ControlNotifyProc, void*, int, LPCWSTR, LPCWSTR, int, BOOL, DWORD);
        UINT message;
    };
    const BoxCase cases[] = {{"ShowMessageBox", ShowMessageBox, WM_MSG_MESSAGE_BOX},
                             {"ShowPasswordBox", ShowPasswordBox, WM_MSG_SHOW_PASSWORD_BOX}};
    UIWindowThread window;
    int context = 0;
    for (const BoxCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Sets the window's reply to this message; the 3 must come back as the function's own
        // result, which shows that the call waits for the answer.
        window.Answer(c.message, 3);
        EXPECT_EQ(
            c.show(window.Hwnd(), 1187, Notify, &context, 0, u"Advance", u"Advance Settings", 1, 1, 3000), 3);
        auto received = window.Received();
        ASSERT_FALSE(received.empty());
        // One window serves both cases, so the newest message is the one that belongs to this
        // call.
        const ReceivedMessage& m = received.back();
        EXPECT_EQ(m.message, c.message);
        EXPECT_EQ(m.wParam, 1u);
        ASSERT_TRUE(m.box);
        EXPECT_EQ(m.box->idReturn, 1187);
        EXPECT_EQ(m.box->pfnCallback, &Notify);
        EXPECT_EQ(m.box->pContext, &context);
        EXPECT_EQ(m.box->nButtons, 0);
        EXPECT_EQ(m.box->nStyle, 1);
        // The call passes the flag before the time and the record holds them the other way round.
        // As 1 and 3000 differ, a mix-up of the two would show here and in the next line.
        EXPECT_EQ(m.box->dwTimeoutMs, 3000u);
        EXPECT_EQ(m.box->bCloseOnAnswer, 1);
        EXPECT_EQ(m.texts, (std::vector<std::u16string>{u"Advance", u"Advance Settings"}));
    }
}

TEST_F(PageRequests, CloseMessageBoxSendsCloseWithoutARecord) {
    UIWindowThread window;
    CloseMessageBox(window.Hwnd());
    auto received = window.Received();
    ASSERT_EQ(received.size(), 1u);
    EXPECT_EQ(received[0].message, WM_MSG_MESSAGE_BOX);
    // Closing uses the same message as showing; wParam 0 is what tells the two apart.
    EXPECT_EQ(received[0].wParam, 0u);
    EXPECT_EQ(received[0].lParam, 0);
}

TEST_F(PageRequests, WithoutUIWindowBoxesAnswerTheWindowAndSendNothing) {
    UIWindowThread window;
    // The target stays a valid window while the global handle is null, so the boxes must go by the
    // global one. They then answer with the target handle itself.
    HWND target = window.Hwnd();
    g_hUIWnd = nullptr;
    ShowKeyboardPanel(5000, Notify, nullptr, 1, u"", u"", 20, 1);
    ShowExplorerPanel(5001, Notify, nullptr, u"", u"\\", u"EXE");
    EXPECT_EQ(ShowMessageBox(target, 0, nullptr, nullptr, -1, u"USB HUB is unsupported", nullptr, 0, 1, 3000),
              reinterpret_cast<LRESULT>(target));
    EXPECT_EQ(ShowPasswordBox(target, 1187, Notify, nullptr, 0, u"", u"", 0, 0, 0xFFFFFFFF),
              reinterpret_cast<LRESULT>(target));
    EXPECT_EQ(CloseMessageBox(target), reinterpret_cast<LRESULT>(target));
    EXPECT_TRUE(window.Settle().empty());
}

class SoundEffects : public ShellTestRoot {
protected:
    void SetUp() override {
        ShellTestRoot::SetUp();
        // A clock moved by hand makes the gaps between beeps exact and needs no sleeping.
        velmora::Clock::UseManual(1000);
        // Set for each test, because one of them switches it off.
        g_bKeyBeep = TRUE;
    }
    void TearDown() override {
        // The real clock is restored before the base class cleans up, so later tests do not
        // inherit the frozen time.
        velmora::Clock::UseReal();
        ShellTestRoot::TearDown();
    }
};

TEST_F(SoundEffects, BeepsComeAtMostOncePerHundredMilliseconds) {
    UIWindowThread window;
    EXPECT_NE(PlaySoundEffect(4), 0);
    velmora::Clock::Advance(100);
    // The gap must be more than 100 ms: at 1100 - 1000 = 100 the beep is dropped, at 101 it is
    // posted.
    EXPECT_EQ(PlaySoundEffect(5), 0) << "100 ms after the last beep";
    velmora::Clock::Advance(1);
    EXPECT_NE(PlaySoundEffect(6), 0) << "101 ms after the last beep";
    auto received = window.Settle();
    // The beep refused in between is lost, not delayed: sounds 4 and 6 arrive and 5 does not.
    ASSERT_EQ(received.size(), 2u);
    EXPECT_EQ(received[0].message, WM_MSG_PLAY_SOUND_EFFECT);
    EXPECT_EQ(received[0].wParam, 4u);
    EXPECT_EQ(received[0].lParam, 0);
    EXPECT_EQ(received[1].wParam, 6u);
}

TEST_F(SoundEffects, DroppedBeepDoesNotPushTheNextOneBack) {
    UIWindowThread window;
    PlaySoundEffect(0);
    velmora::Clock::Advance(60);
    PlaySoundEffect(0);
    // This makes 60 + 41 = 101 ms since the posted beep but 41 since the dropped one, so the call
    // below succeeds only if the dropped one left the time alone.
    velmora::Clock::Advance(41);
    EXPECT_NE(PlaySoundEffect(0), 0) << "counted from the last beep that was posted";
    EXPECT_EQ(window.Settle().size(), 2u);
}

TEST_F(SoundEffects, NoBeepWithKeyBeepOffOrWithoutUIWindow) {
    UIWindowThread window;
    g_bKeyBeep = FALSE;
    EXPECT_EQ(PlaySoundEffect(0), 0);
    g_bKeyBeep = TRUE;
    // The handle is saved so that the last call can post to the same window.
    HWND hWnd = g_hUIWnd;
    g_hUIWnd = nullptr;
    EXPECT_EQ(PlaySoundEffect(0), 0);
    g_hUIWnd = hWnd;
    // The clock has not moved since the test began, so a skipped call that had stored its time
    // would block this one.
    EXPECT_NE(PlaySoundEffect(0), 0) << "the skipped calls did not count as beeps";
    EXPECT_EQ(window.Settle().size(), 1u);
}
