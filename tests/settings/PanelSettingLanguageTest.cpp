// The language page: its two rows, the row of the language in force on entry, the confirmation box
// and what YES and NO leave behind.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "gui/ControlNotifyCode.h"
#include "gui/ListItemGL.h"
#include "settings/PanelSettingLanguage.h"
#include "SettingsPageFixture.h"
#include "shell/ResString.h"

namespace {

using P = CPanelSettingLanguage;
using settingstest::SettingsPageTest;

// Tests drive the page in two ways: real taps on its rows and buttons, or notifications passed
// straight to HandleControlMSG. The outcome is read from the configuration record, the messages
// the fixture recorded and the count of beeps.
class LanguagePageTest : public SettingsPageTest {
protected:
    void Create(DWORD idLanguage) {
        // The record is written before the page is entered, because entry picks the row from it.
        // The closing Beeps() throws away the count so far, so that a test counts only its own
        // beeps.
        config.GetData().idLanguage = idLanguage;
        Build(page, 0xa0006);
        Enter(page);
        Beeps();
    }
    // The current index is asked for only when an item is selected; -1 stands for no selection.
    int Selected() { return page.GetList().GetSelectedItem() ? page.GetList().GetCurSel() : -1; }
    void ChooseRow(int row) {
        CListItemGL* item = page.GetList().GetItem(row);
        // An ASSERT inside a helper ends only the helper, not the test that called it. It also
        // needs the helper to return void.
        ASSERT_TRUE(item);
        Tap(page, *item);
        ASSERT_EQ(Selected(), row);
    }
    static std::vector<settingstest::Sent> Boxes() { return Take(WM_MSG_MESSAGE_BOX); }
    // The power messages posted, as (message, state).
    static std::vector<std::pair<UINT, WPARAM>> PowerMessages() {
        // The queue is emptied first, so that posted messages are in the record before it is read.
        // The order of posting is kept in the result.
        Pump();
        std::vector<std::pair<UINT, WPARAM>> out;
        for (const settingstest::Sent& s : settingstest::Recorded())
            if (s.message == WM_MSG_SYSTEM_PRE_POWER_STATE || s.message == WM_MSG_SYSTEM_POWER_STATE)
                out.emplace_back(s.message, s.wParam);
        return out;
    }
    // Gives the page the box's reply directly, as the box's callback would: 1 is YES and 2 is NO.
    void Answer(int wMsg) { page.HandleControlMSG(P::IDC_LANGUAGE_CONFIRM_BOX, wMsg, 0, 0); }

    P page;
};

} // namespace

TEST_F(LanguagePageTest, OffersEnglishAndTurkishWithTheirNumbers) {
    Create(0);
    CListBoxGL& list = page.GetList();
    ASSERT_EQ(list.GetItemCount(), 2);
    EXPECT_EQ(std::u16string(list.GetItemText(0)), u"English");
    EXPECT_EQ(std::u16string(list.GetItemText(1)), u"Türkçe");
    EXPECT_EQ(list.GetIndexById(P::kEnglish), 0);
    EXPECT_EQ(list.GetIndexById(P::kTurkish), 1);
}

TEST_F(LanguagePageTest, EntrySelectsTheRowOfTheLanguageInForceOrNone) {
    struct Case {
        DWORD idLanguage;
        // Language 0 has row 0 and language 17 has row 1. Numbers without a row, up to the largest
        // DWORD, must give -1.
        int row;
    } cases[] = {{0, 0}, {17, 1}, {11, -1}, {40, -1}, {0xFFFFFFFF, -1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.idLanguage);
        config.GetData().idLanguage = c.idLanguage;
        P fresh;
        Build(fresh, 0xa0006);
        // Without this selection a result of -1 would prove little. With row 1 chosen beforehand,
        // it shows that entry clears an old choice when the language in force has no row.
        fresh.GetList().SelectItem(1, 0, FALSE); // a row chosen and left before
        fresh.OnEnterPanel(0, ANIM_REST, nullptr);
        CListBoxGL& list = fresh.GetList();
        EXPECT_EQ(list.GetSelectedItem() ? list.GetCurSel() : -1, c.row);
        // OK without a row leaves as with the language in force: no box, the record as it was.
        fresh.HandleControlMSG(CSettingsListPage::IDC_LIST_PAGE_BTN_OK, NOTIFY_CLICK, 0, 0);
        EXPECT_EQ(PagesRequested(), std::vector<int>{1});
        EXPECT_TRUE(Boxes().empty());
        EXPECT_EQ(config.GetData().idLanguage, c.idLanguage);
    }
}

TEST_F(LanguagePageTest, TurkishAndNoKeepsEnglishAndTheOpenPage) {
    Create(0);
    ChooseRow(1);
    Tap(page, page.GetOKButton());
    // Kept for the whole test: box below refers into this vector, and its callback is still called
    // near the end.
    const std::vector<settingstest::Sent> boxes = Boxes();
    ASSERT_EQ(boxes.size(), 1u);
    const MessageBoxRequest& box = boxes[0].box;
    EXPECT_EQ(box.idReturn, P::IDC_LANGUAGE_CONFIRM_BOX);
    // The callback is a plain function, so the page has to travel with the request as its context.
    EXPECT_EQ(box.pContext, &page);
    EXPECT_EQ(box.nButtons, 0) << "Yes and No shown";
    EXPECT_EQ(std::u16string(box.pszTitle), u"Language");
    EXPECT_EQ(std::u16string(box.pszText), u"Reset to take effect.");
    EXPECT_TRUE(box.bCloseOnAnswer);
    EXPECT_EQ(box.dwTimeoutMs, 0xFFFFFFFFu);
    EXPECT_TRUE(PagesRequested().empty()) << "the page waits for the answer";
    // The choice is held apart from the record, which changes only on YES.
    EXPECT_EQ(page.GetPendingLanguage(), P::kTurkish);
    velmora::Clock::Advance(200);
    Beeps();
    // The box answers through the callback it was given.
    box.pfnCallback(P::IDC_LANGUAGE_CONFIRM_BOX, 2, 0, 0, box.pContext);
    // NO leaves language 0 stored, posts no power message and asks for no page; the single beep
    // belongs to the answer.
    EXPECT_EQ(config.GetData().idLanguage, 0u);
    EXPECT_TRUE(PowerMessages().empty());
    EXPECT_TRUE(PagesRequested().empty());
    EXPECT_EQ(Beeps(), 1u);
}

TEST_F(LanguagePageTest, TurkishAndYesSavesItAndAsksTheControllerForASoftReset) {
    Create(0);
    ChooseRow(1);
    Tap(page, page.GetOKButton());
    ASSERT_EQ(Boxes().size(), 1u);
    Answer(1);
    EXPECT_EQ(config.GetData().idLanguage, 17u);
    // The comparison depends on order: the announcement must come before the power message itself,
    // and both carry state 2.
    const std::vector<std::pair<UINT, WPARAM>> expected = {{WM_MSG_SYSTEM_PRE_POWER_STATE, 2},
                                                           {WM_MSG_SYSTEM_POWER_STATE, 2}};
    EXPECT_EQ(PowerMessages(), expected);
    EXPECT_TRUE(PagesRequested().empty()) << "the restart ends the page";
    // What the restarted shell draws: the texts of language 17.
    EXPECT_EQ(std::u16string(GetResString(56, 17)), u"Tamam");
    EXPECT_EQ(std::u16string(GetResString(215, 17)), u"Etkinleşmesi için yeniden başlatın.");
}

TEST_F(LanguagePageTest, TheListsSecondTapAsksOnlyForAnotherLanguage) {
    Create(17);
    Beeps();
    struct Case {
        int32_t value;
        // With language 17 in force, choosing Turkish again opens no box, while English opens one.
        size_t boxes;
    } cases[] = {{P::kTurkish, 0}, {P::kEnglish, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value);
        velmora::Clock::Advance(200);
        // The notification carries the address of the row's value, so the variable has to outlive
        // the call. The selection stays on Turkish throughout, which shows that the page takes the
        // language from this value.
        int32_t value = c.value;
        page.HandleControlMSG(CSettingsListPage::IDC_LIST_PAGE_LIST, NOTIFY_RESELECT, 0,
                              reinterpret_cast<LPARAM>(&value));
        EXPECT_EQ(Boxes().size(), c.boxes);
        EXPECT_EQ(Beeps(), 1u);
        // Unlike OK, a second tap on the language in force does not leave the page.
        EXPECT_TRUE(PagesRequested().empty());
    }
    EXPECT_EQ(page.GetPendingLanguage(), P::kEnglish);
    // A first tap only beeps.
    velmora::Clock::Advance(200);
    int32_t value = P::kEnglish;
    page.HandleControlMSG(CSettingsListPage::IDC_LIST_PAGE_LIST, NOTIFY_CLICK, 0,
                          reinterpret_cast<LPARAM>(&value));
    EXPECT_TRUE(Boxes().empty());
    EXPECT_EQ(Beeps(), 1u);
}

TEST_F(LanguagePageTest, OKOnTheLanguageInForceAndCancelLeaveWithoutABox) {
    Create(17);
    // Entry has selected the Turkish row, so OK finds nothing to change and asks for page 1 at
    // once.
    Tap(page, page.GetOKButton());
    EXPECT_EQ(PagesRequested(), std::vector<int>{1});
    ChooseRow(0);
    Tap(page, page.GetCancelButton());
    EXPECT_EQ(PagesRequested(), std::vector<int>{1});
    EXPECT_TRUE(Boxes().empty());
    EXPECT_EQ(config.GetData().idLanguage, 17u);
}
