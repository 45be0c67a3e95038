// The in-call, music and Bluetooth settings screens drawn by the controller with the default skin and
// wallpaper, each state compared with its reference frame in tests/shell/frames (the status bar's
// clock left out: it shows the host's time).
#include <filesystem>
#include <string>

#include "bluetooth/PanelBluetoothA2dp.h"
#include "bluetooth/PanelBluetoothCall.h"
#include "BtRecordTexts.h"
#include "ScreenFramesFixture.h"
#include "settings/PanelSettingBluetooth.h"
#include "settings/PanelSettingWrapper.h"

namespace {

// Puts each panel into a state through its own setters and notifications, then compares what is
// drawn with a named frame. The records are built first with the text helpers, which leave unset
// fields zero, and are handed to the panel before the comparison. States build on one another
// within a test, so a step moved or dropped changes the later frames too.
BtMediaInfo Track(const char16_t* title, const char16_t* artist, const char16_t* album) {
    BtMediaInfo info{};
    CopyField(info.szTitle, title);
    CopyField(info.szArtist, artist);
    CopyField(info.szAlbum, album);
    return info;
}

class BluetoothScreenFrames : public ScreenFramesFixture {};

} // namespace

TEST_F(BluetoothScreenFrames, InCallScreenStates) {
    // The panel is looked up by its id and checked for null before any setter is called on it.
    auto* call = Panel<CPanelBluetoothCall>(0x40001);
    ASSERT_NE(call, nullptr);
    call->SetCallCount(1);
    call->UpdateCallInfo(CallRecord(0, 3, u"Ann", u"3012345678"));
    Show(0x40001);
    ExpectFrame("incall-incoming");
    call->UpdateCallInfo(CallRecord(0, 0, u"Ann", u"3012345678"));
    call->SetAudioTransferMode(1);
    call->SetMicMute(FALSE);
    velmora::Clock::Advance(65000); // talk time 01:05
    ExpectFrame("incall-talking");
    call->SetMicMute(TRUE);
    call->ShowKeypad(TRUE);
    // The range covers the whole array of the literal, its closing zero included, so the test on
    // key keeps that seventh element from being sent as a tone.
    for (WCHAR key : u"555123")
        if (key)
            call->SendDTMF(key);
    ExpectFrame("incall-keypad-muted");
    call->ShowKeypad(FALSE);
    call->SetCallCount(2);
    // The second call has index 1, so the first record, index 0, stays in place. Its name equals
    // its number, as for a caller without a name.
    call->UpdateCallInfo(CallRecord(1, 4, u"3015550000", u"3015550000"));
    ExpectFrame("incall-waiting-second-call");
}

TEST_F(BluetoothScreenFrames, MusicScreenStates) {
    auto* music = Panel<CPanelBluetoothA2dp>(0x40002);
    ASSERT_NE(music, nullptr);
    music->SetA2dpConnected(FALSE);
    music->SetA2dpConnected(FALSE);
    Show(0x40002);
    ExpectFrame("music-disconnected");
    music->SetA2dpConnected(TRUE);
    music->SetMediaInfo(Track(u"Morning Light", u"The Velmoras", u"Open Road"));
    music->SetPlayState(2);
    music->SetElapsedTime(50);
    music->SetRemainingTime(150);
    music->SetProgress(128);
    ExpectFrame("music-playing");
    // Title and album stay the same and the artist is empty, so the frame shows what stands in for
    // a missing artist.
    music->SetMediaInfo(Track(u"Morning Light", u"", u"Open Road"));
    music->SetPlayState(1);
    ExpectFrame("music-paused-unknown-artist");
}

TEST_F(BluetoothScreenFrames, BluetoothSettingsPageStates) {
    auto* settings = Panel<CPanelSettingWrapper>(0xaffff);
    ASSERT_NE(settings, nullptr);
    CPanelSettingBluetooth& page = settings->GetBluetoothPage();
    Show(0xaffff, CPanelSettingWrapper::kPageBluetooth);
    ExpectFrame("settings-power-off");
    // No notification has come yet, so the next frame holds the page between the request and the
    // answer.
    page.HandleControlMSG(CPanelSettingBluetooth::IDC_BT_SLI_POWER, 1, 10, 0);
    ExpectFrame("settings-power-on-pending");
    page.OnBluetoothNotify(1, 1);
    page.OnBluetoothNotify(2, 1 | 4);
    // Notifications 3 and 4 carry a pointer to the text in the LPARAM; string literals outlive the
    // call whatever the page does with them.
    page.OnBluetoothNotify(3, reinterpret_cast<LPARAM>(u"WrenBT 2.4.1"));
    page.OnBluetoothNotify(4, reinterpret_cast<LPARAM>(u"Velmora Car"));
    ExpectFrame("settings-power-on");
}
