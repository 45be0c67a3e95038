// The power, home-power, screen and screenshot keys: each power change waits 3 s after the last one
// and for any running power operation; refused keys only beep.
#include <cwchar>

#include "base/WideString.h"
#include "GUI_Quillon.h"
#include "PageRequests.h"
#include "PanelClasses.h"
#include "ShellCommands.h"
#include "vehicle/AppConfigProxy.h"
#include "vehicle/CommanderEx.h"
#include "vehicle/KeyDef.h"

namespace {

constexpr DWORD kPowerOn = 1;
constexpr DWORD kPowerGuardMs = 3000;
constexpr DWORD kShotGapMs = 1000;
constexpr int kLastShot = 9999;

// Compares from the left and stops at the first mismatch, so a short name ends at its terminator
// and is not read beyond it. "SHOT0042.BMP" gives 42, "shot42.bmp" fails at the dot where a digit
// is due, and "shot12345.bmp" fails at the 5 where the dot is due. pNumber is written on success
// alone.
BOOL IsShotName(const WCHAR* name, int* pNumber) {
    // "shot" + four digits + ".bmp", any case, as the unit's file system compares names.
    static const char16_t prefix[] = u"shot", suffix[] = u".bmp";
    auto lower = [](WCHAR c) { return c >= u'A' && c <= u'Z' ? static_cast<WCHAR>(c + 32) : c; };
    int i = 0, number = 0;
    for (; i < 4; ++i)
        if (lower(name[i]) != prefix[i])
            return FALSE;
    for (; i < 8; ++i) {
        if (name[i] < u'0' || name[i] > u'9')
            return FALSE;
        number = number * 10 + (name[i] - u'0');
    }
    for (int k = 0; k < 4; ++k, ++i)
        if (lower(name[i]) != suffix[k])
            return FALSE;
    if (name[i] != 0)
        return FALSE;
    *pNumber = number;
    return TRUE;
}

// One past the highest shot on the drive; -1 when shot9999.bmp is there already.
int NextShotNumber() {
    WIN32_FIND_DATA found = {};
    // The pattern also matches names such as "shotlist.bmp", so each result goes through
    // IsShotName. With no drive or no match, highest stays -1 and the first number is 0.
    HANDLE find = FindFirstFile(u"\\USB Disk\\shot*.bmp", &found);
    int highest = -1;
    if (find != INVALID_HANDLE_VALUE) {
        do {
            int number = 0;
            if (IsShotName(found.cFileName, &number) && number > highest)
                highest = number;
        } while (FindNextFile(find, &found));
        FindClose(find);
    }
    // Gaps are not filled: with shots 0 and 7 present the next is 8.
    return highest >= kLastShot ? -1 : highest + 1;
}

} // namespace

BOOL CGUI_Quillon::PowerChangeAllowed() const {
    // Unsigned subtraction stays right when the tick count wraps: from 0xFFFFFF00 to 0x00000F00 is
    // 0x1000, or 4096 ms. Exactly 3000 ms is still refused.
    return GetTickCount() - m_dwPowerStateTick > kPowerGuardMs && !m_bPowerOperating;
}

// Makes no check of its own: the key handlers decide first whether a power change may start. It
// plays the key sound itself, so they need not.
void CGUI_Quillon::KeyPowerOn() {
    if (m_pCommander)
        m_pCommander->SendCmd(1, 1, FALSE);
    PowerOnOperatingStart();
    ActivateRenderLogo(0);
    PlaySoundEffect(0);
}

void CGUI_Quillon::KeyPowerIdle() {
    // Notes whether the app panel was the current one, read before the power operation begins.
    m_bAutoStartNavi = m_pAppConfig->GetData().idCurPanel == kAppPanelId;
    PowerIdleOperatingStart();
    ActivateRenderLogo(0);
    PlaySoundEffect(0);
}

// A shot never overwrites one already on the drive, of this run or an earlier one.
BOOL CGUI_Quillon::TakeScreenshot() {
    int number = NextShotNumber();
    if (number < 0) {
        NKDbgPrintfW(u"\r\n## Shot Screen refused, \\USB Disk\\shot%04d.bmp exists ##\r\n", kLastShot);
        return FALSE;
    }
    WCHAR path[MAX_PATH];
    wsprintf(path, u"\\USB Disk\\shot%04d.bmp", number);
    // The capture is done between ScreenOff and ScreenOn. ScreenOn comes before the result is
    // looked at, so a failed capture does not leave the screen off.
    ScreenOff();
    BOOL bDone = CaptureShot(path);
    ScreenOn();
    if (bDone)
        NKDbgPrintfW(u"\r\n## Shot Screen succeed, %s ##\r\n", path);
    else
        NKDbgPrintfW(u"\r\n## Shot Screen failed, %s ##\r\n", path);
    return bDone;
}

// TRUE when the key is a screenshot key now (bSnapshotEnable); the event decides whether one is taken.
BOOL CGUI_Quillon::KeyScreenshot(DWORD event, BOOL bReleaseToo) {
    // FALSE gives the key back to the caller for its normal meaning. From here on the answer is
    // TRUE even when no shot is taken, so the key does nothing else while snapshots are enabled.
    if (!m_pAppConfig->GetData().bSnapshotEnable)
        return FALSE;
    if (m_idPowerState != kPowerOn)
        return TRUE;
    // With bReleaseToo both kinds of release count. Should one press bring both, the second falls
    // within the one-second gap below and takes no second shot.
    if (event != KEY_EVENT_UP && !(bReleaseToo && event == KEY_EVENT_SHORT_RELEASE))
        return TRUE;
    DWORD now = GetTickCount();
    if (now - m_dwLastShotTick <= kShotGapMs)
        return TRUE;
    // Set before the capture, so a failed shot starts the gap too.
    m_dwLastShotTick = now;
    PlaySoundEffect(0);
    TakeScreenshot();
    return TRUE;
}

// Acts on the release alone and toggles between on and idle. With snapshots enabled KeyScreenshot
// claims the key, which then changes no power state, not even from off to on.
void CGUI_Quillon::OnKeyPower116(DWORD event) {
    if (event != KEY_EVENT_UP || KeyScreenshot(event, FALSE))
        return;
    if (m_bTAActive || m_bOnReverseMode || m_bPhoneCallActive || m_dwMcuUpdateState == 2) {
        PlaySoundEffect(0);
        return;
    }
    if (!PowerChangeAllowed())
        PlaySoundEffect(0);
    else if (m_idPowerState == kPowerOn)
        KeyPowerIdle();
    else
        KeyPowerOn();
}

void CGUI_Quillon::OnKeyHomePower172(DWORD event) {
    // While the unit is off, a short and a long press both mean power on; the other events are
    // ignored.
    if (m_idPowerState != kPowerOn) {
        if (event == KEY_EVENT_SHORT_RELEASE || event == KEY_EVENT_LONG_PRESS) {
            if (PowerChangeAllowed())
                KeyPowerOn();
            else
                PlaySoundEffect(0);
        }
        return;
    }
    if (event == KEY_EVENT_SHORT_RELEASE) {
        SwitchPage(1, -1, 1, 0, nullptr, 0);
        PlaySoundEffect(0);
    } else if (event == KEY_EVENT_DOUBLE_CLICK) {
        // Allows one source change a second. A double click that comes sooner is dropped without a
        // sound.
        if (GetTickCount() - m_dwLastHomeDoubleTick > 1000) {
            m_dwLastHomeDoubleTick = GetTickCount();
            SwitchToNextSource();
        }
    } else if (event == KEY_EVENT_LONG_PRESS) {
        // KeyPowerIdle plays its own sound, so just the refused case needs one here.
        if (!m_bTAActive && !m_bOnReverseMode && !m_bPhoneCallActive && PowerChangeAllowed())
            KeyPowerIdle();
        else
            PlaySoundEffect(0);
    }
}

void CGUI_Quillon::OnKeyHomePower629(DWORD event) {
    BOOL bSnapshot = m_pAppConfig->GetData().bSnapshotEnable;
    // With snapshots enabled the two releases belong to the screenshot. Double click and long
    // press still reach the code below and keep their meaning.
    if (bSnapshot && (event == KEY_EVENT_UP || event == KEY_EVENT_SHORT_RELEASE)) {
        KeyScreenshot(event, TRUE);
        return;
    }
    BOOL bOn = m_idPowerState == kPowerOn;
    // Concerns power changes, not the page functions: during a traffic announcement (m_bTAActive)
    // a short press on a running unit still changes the page, but a long press is refused. It
    // leaves out m_bPowerOperating, which the long press tests separately.
    BOOL bBlocked = m_bTAActive || m_bOnReverseMode || m_bPhoneCallActive || m_dwMcuUpdateState == 2 ||
                    GetTickCount() - m_dwPowerStateTick <= kPowerGuardMs;
    if (event == KEY_EVENT_DOUBLE_CLICK || (event == KEY_EVENT_SHORT_RELEASE && !bSnapshot)) {
        if (bOn && !m_bOnReverseMode && !m_bPowerOperating) {
            if (!m_pCurPanel || !m_bManualPowerOn) {
                NKDbgPrintfW(
                    u"\r\n## On HOME_POWER Key ## INVALID!!! m_pCurPanel:0x%X m_bManualPowerOn:%d\r\n",
                    static_cast<unsigned>(reinterpret_cast<uintptr_t>(m_pCurPanel)), m_bManualPowerOn);
            } else if (m_bBacklightOff) {
                // With the backlight off the press is spent on lighting the screen, and the page
                // stays as it was.
                ScreenOn();
            } else if (m_pCurPanel->GetID() == kExplorerPanelId) {
                NKDbgPrintfW(u"=>ReturnToPrevPanel\r\n");
                ReturnToPrevPanel(3);
            } else {
                OnKeyHomePage629();
                Invalidate();
            }
            PlaySoundEffect(0);
        } else if (!bBlocked && !bOn) {
            KeyPowerOn();
        }
    } else if (event == KEY_EVENT_LONG_PRESS) {
        // Here a refused long press ends without a sound.
        if (m_bPowerOperating || bBlocked)
            return;
        if (bOn) {
            NKDbgPrintfW(u"\r\n## On HOME_POWER Key ## =>Power Idle \r\n");
            KeyPowerIdle();
        } else {
            NKDbgPrintfW(u"\r\n## On HOME_POWER Key ## => Power On \r\n");
            KeyPowerOn();
        }
    }
}

// The home key from a page: home; from home back to where the user was.
void CGUI_Quillon::OnKeyHomePage629() {
    // The caller has made sure that m_pCurPanel is not null. From home the first match wins:
    // running navigation if the user came from it, then CarPlay if he came from that, then the
    // current source when no call is active. The last three branches choose the page of an active
    // call.
    const AppConfigData& data = m_pAppConfig->GetData();
    DWORD preClass = GET_PANEL_CLASS_ID(data.idPrePanel);
    if (m_pCurPanel->GetID() != kHomePanelId) {
        NKDbgPrintfW(u"=>SwitchPage HOME\r\n");
        SwitchPage(1, -1, 1, 0, nullptr, 0);
    } else if (preClass == UI_CLASS_APP && m_lNativeNaviState) {
        NKDbgPrintfW(u"=>SwitchPage NAVI\r\n");
        SwitchPage(UI_CLASS_APP, 0, 1, 0, nullptr, 0);
    } else if (m_bCarPlaySession && preClass == UI_CLASS_CARPLAY) {
        NKDbgPrintfW(u"=>SwitchPage CarPlay\r\n");
        SwitchPage(UI_CLASS_CARPLAY, -1, 7, 0, nullptr, 0);
    } else if (!m_bPhoneCallActive) {
        // idCurSRC holds class and page in one number; SwitchPage wants them apart.
        int idClass = static_cast<int>(GET_PANEL_CLASS_ID(data.idCurSRC));
        int index = static_cast<int>(GET_PANEL_INDEX(data.idCurSRC));
        NKDbgPrintfW(u"=>SwitchPage CurClass:%d CurPage:%d\r\n", idClass, index);
        SwitchPage(idClass, index, 1, 0, nullptr, 0);
    } else if (m_bCarPlaySession) {
        NKDbgPrintfW(u"=>SwitchPage Phyonecall CarPlay\r\n");
        SwitchPage(UI_CLASS_CARPLAY, -1, 7, 0, nullptr, 0);
    } else if (m_bAndroidAutoConnected) {
        NKDbgPrintfW(u"=>SwitchPage Phonecall AndroidAuto\r\n");
        SwitchPage(UI_CLASS_ANDROIDAUTO, -1, 7, 0, nullptr, 0);
    } else {
        NKDbgPrintfW(u"=>SwitchPage Phyonecall BT\r\n");
        SwitchPage(UI_CLASS_BT, 1, 1, 0, nullptr, 0);
    }
}

void CGUI_Quillon::OnKeyPowerScreen630(DWORD event) {
    // Off, a short or a long press powers on once PowerChangeAllowed agrees; a refusal is silent.
    if (m_idPowerState != kPowerOn) {
        if ((event == KEY_EVENT_SHORT_RELEASE || event == KEY_EVENT_LONG_PRESS) && PowerChangeAllowed())
            KeyPowerOn();
        return;
    }
    // A long press goes round the screenshot test, so the unit can still be sent to idle with
    // snapshots enabled. Other events end here in that mode.
    if (event != KEY_EVENT_LONG_PRESS && KeyScreenshot(event, TRUE))
        return;
    if (event == KEY_EVENT_SHORT_RELEASE) {
        if (m_bBacklightOff)
            ScreenOn();
        else
            ScreenOff();
        PlaySoundEffect(0);
    } else if (event == KEY_EVENT_LONG_PRESS) {
        if (!m_bTAActive && !m_bOnReverseMode && !m_bPhoneCallActive && PowerChangeAllowed()) {
            NKDbgPrintfW(u"\r\n##KEY_POWER_SCREEN## =>Power Off\r\n");
            KeyPowerIdle();
        }
    }
}

// Unlike key 630, a short press sends a running unit to idle, and a long press does nothing while
// it is on.
void CGUI_Quillon::OnKeyPower638(DWORD event) {
    if (m_idPowerState != kPowerOn) {
        if ((event == KEY_EVENT_SHORT_RELEASE || event == KEY_EVENT_LONG_PRESS) && PowerChangeAllowed())
            KeyPowerOn();
        return;
    }
    // KeyScreenshot comes first, so with snapshots enabled this key cannot send the unit to idle.
    // It still powers the unit on, as that case is handled above.
    if (KeyScreenshot(event, TRUE) || event != KEY_EVENT_SHORT_RELEASE)
        return;
    if (!m_bTAActive && !m_bOnReverseMode && !m_bPhoneCallActive && PowerChangeAllowed()) {
        NKDbgPrintfW(u"\r\n##KEY_POWER_SCREEN## =>Power Off\r\n");
        KeyPowerIdle();
    } else {
        PlaySoundEffect(0);
    }
}
