/*
 * Lists the registry's time zones and applies the chosen one to the system clock and zone. On
 * entry the zone in force is translated to its display name and looked up among the rows; OK, or a
 * second tap on the selected row, translates the row's text back into zone data. Apply() then sets
 * the local time, sets the zone and re-arms the GPS time sync, in that order. Cancel leaves clock
 * and zone alone.
 */
#include "PanelSettingTimeZone.h"

#include "base/RegistryKey.h"
#include "gui/ControlNotifyCode.h"
#include "gui/ListItemGL.h"
#include "gui/TexManagerGL.h"
#include "SettingsPageRequest.h"
#include "shell/DaylightSaving.h"
#include "shell/GUI_Quillon.h"
#include "shell/ShellCommands.h"
#include "TimeZoneKeys.h"

namespace {

constexpr int kSelectedRowTexture = 240;
constexpr float kCaptionX = 34.0f;
// FILETIME counts units of 100 ns: 60 s times 10,000,000 units gives 600,000,000 a minute.
constexpr LONGLONG kTicksPerMinute = 600000000LL;

// If the key cannot be opened, daylight saving counts as switched off.
BOOL DaylightSwitchOn() {
    CRegistryKey key;
    return key.Open(HKEY_LOCAL_MACHINE, u"Software\\Microsoft\\Clock", KEY_READ) &&
           key.GetDWORD(u"AutoDST", 0) != 0;
}

} // namespace

BOOL CPanelSettingTimeZone::Initialize(int id, CPanelGL* pParentPanel, CTexManagerGL* pTexManager,
                                       CTextGL* pText, HWND hWnd, HINSTANCE hInstance,
                                       HINSTANCE hPrevInstance, LPWSTR lpCmdLine, int nCmdShow) {
    CPanelGL::Initialize(id, pParentPanel, pTexManager, pText, hWnd, hInstance, hPrevInstance, lpCmdLine,
                         nCmdShow);
    BuildRowImages();
    BuildList(BaseListStyle(kSelectedRowTexture, m_layout.contentWidth));
    // A size smaller than the other list pages', so that the longest zone names fit their row.
    m_list.SetFontSizes(m_layout.fontSize * 17 / 20, 0, 0);
    // The list is built once: zones come with the store, not while the unit runs.
    const float margin = 24.0f * m_layout.sx;
    for (const std::u16string& display : CTimeZoneKeys::ListedDisplays()) {
        // The display name is given twice: as the caption to draw and as a hidden subtext, by
        // which OnEnterPanel finds the row and Apply() finds the zone. The rows carry no id of
        // their own, hence -1.
        CListItemGL* row = AddRow(display.c_str(), display.c_str(), -1, kCaptionX, margin);
        row->ShowSubText(FALSE);
    }
    BuildButtons(m_layout.barHeight);
    return TRUE;
}

void CPanelSettingTimeZone::OnEnterPanel(int iParam, AnimationId idAnimation, CObjectGL* pZoomTarget) {
    CPanelGL::OnEnterPanel(iParam, idAnimation, pZoomTarget);
    GetTimeZoneInformation(&m_tzInForce);
    // The system reports a zone by its standard name, while the rows hold display names.
    const std::u16string display = CTimeZoneKeys::DisplayOfStandardName(m_tzInForce.StandardName);
    if (!display.empty()) {
        // If no row matches, m_iSelected keeps its earlier value, which is -1 at first.
        const int row = m_list.FindItemBySubText(display.c_str());
        if (row >= 0)
            m_iSelected = row;
    }
    m_tzToApply = m_tzInForce;
    if (m_iSelected >= 0)
        m_list.SelectItem(m_iSelected, 0, FALSE);
    else
        m_list.ClearSelection();
}

void CPanelSettingTimeZone::HandleControlMSG(int idControl, int wMsg, int, LPARAM) {
    switch (idControl) {
    case IDC_LIST_PAGE_BTN_OK:
        ApplyAndReturn();
        break;
    case IDC_LIST_PAGE_BTN_CANCEL:
        ReturnToGeneralSettingsPage();
        PlaySoundEffect(0);
        break;
    case IDC_LIST_PAGE_LIST:
        // The first tap only selects; tapping the selected row again works like OK.
        if (wMsg == NOTIFY_CLICK)
            PlaySoundEffect(0);
        else if (wMsg == NOTIFY_RESELECT)
            ApplyAndReturn();
        break;
    default:
        break;
    }
}

void CPanelSettingTimeZone::ApplyAndReturn() {
    Apply();
    ReturnToGeneralSettingsPage();
    PlaySoundEffect(0);
}

void CPanelSettingTimeZone::Apply() {
    // The list keeps its last index after a selection is cleared: no selected row is no index.
    m_iSelected = m_list.GetSelectedItem() ? m_list.GetCurSel() : -1;
    const WCHAR* display = m_iSelected >= 0 ? m_list.GetItemSubText(m_iSelected) : nullptr;
    if (display && CTimeZoneKeys::ZoneOfDisplay(display, &m_tzToApply)) {
        // The new local time is worked out from the UTC read while the old zone is still in force,
        // so this comes before the zone is set.
        SetLocalTimeOfZone(m_tzToApply);
        SetTimeZoneInformation(&m_tzToApply);
        m_tzInForce = m_tzToApply;
    }
    // Whatever was applied, the next good GPS time may set the clock again.
    ReArmGpsTimeSync();
}

void CPanelSettingTimeZone::SetLocalTimeOfZone(const TIME_ZONE_INFORMATION& zone) {
    SYSTEMTIME local;
    GetLocalTime(&local);
    // The daylight bias counts only if the registry switch is on and the date falls in the zone's
    // daylight period; otherwise the standard bias does.
    const LONG active =
        DaylightSwitchOn() && IsDaylightSavingTime(&zone, &local) ? zone.DaylightBias : zone.StandardBias;
    SYSTEMTIME utc;
    GetSystemTime(&utc);
    FILETIME ft;
    if (!SystemTimeToFileTime(&utc, &ft))
        return;
    ULONGLONG ticks = (static_cast<ULONGLONG>(ft.dwHighDateTime) << 32) | ft.dwLowDateTime;
    // Local time is UTC minus the bias in minutes. With Bias -60 and DaylightBias -60 the sum is
    // -120, so subtracting -72,000,000,000 ticks moves the time two hours ahead. The cast of a
    // negative value to unsigned wraps, and the subtraction wraps back to the right result.
    ticks -= static_cast<ULONGLONG>(static_cast<LONGLONG>(zone.Bias + active) * kTicksPerMinute);
    ft.dwLowDateTime = static_cast<DWORD>(ticks);
    ft.dwHighDateTime = static_cast<DWORD>(ticks >> 32);
    SYSTEMTIME newLocal;
    // If a conversion fails, here or above, the clock is left as it was.
    if (FileTimeToSystemTime(&ft, &newLocal))
        SetLocalTime(&newLocal);
}

void CPanelSettingTimeZone::ReArmGpsTimeSync() {
    if (CGUI_Quillon* pGUI = m_pTexManager ? m_pTexManager->GetOwner() : nullptr)
        pGUI->ResetGpsTimeSync();
}
