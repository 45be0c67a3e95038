// The library's callbacks, on the library's threads: each stores what it announces, then sends or posts
// the code. A null context, an unknown value or a short record changes nothing.
#include <cmath>
#include <limits>

#include "base/AppConfig.h"
#include "CarplayAdapter.h"
#include "gui/TexManagerGL.h"
#include "HexBytes.h"
#include "ICarplayLibrary.h"
#include "shell/SwitchPageRequest.h"
#include "shell/UIWndProcMessages.h"

namespace {

constexpr DWORD kCarPlayClass = 14;
constexpr DWORD kBluetoothAudioClass = 4;
// The 134774 days between the two epochs, times 86400.
constexpr long long kSeconds1601To1970 = 11644473600LL;
constexpr const char16_t* kInitialModes = u"CCarplayAdapter::GetInitialModes";

// The context must be the adapter's own pointer, as the cast can't check it; null stays null for
// the callers to test.
CCarplayAdapter* Of(void* pContext) {
    return static_cast<CCarplayAdapter*>(pContext);
}

void SetTransfer(int32_t* pWords, int32_t kind, int32_t a, int32_t b, int32_t c) {
    pWords[0] = kind;
    pWords[1] = a;
    pWords[2] = b;
    pWords[3] = c;
}

} // namespace

void CCarplayAdapter::OnControlStatus(void* pContext, int state) {
    CCarplayAdapter* pThis = Of(pContext);
    if (!pThis)
        return;
    BOOL bState = state ? TRUE : FALSE;
    // Any nonzero state counts as TRUE, and the exchange lets only a real change through, so a
    // repeated report sends nothing.
    if (pThis->m_bControlState.exchange(bState) == bState)
        return;
    pThis->Send(CARPLAY_CONTROL_STATUS, bState);
}

void CCarplayAdapter::OnStreamStates(void* pContext, int s1, int s2, int video) {
    CCarplayAdapter* pThis = Of(pContext);
    if (!pThis || pThis->m_nTestModeTarget)
        return;
    const int values[3] = {s1, s2, video};
    for (int i = 0; i < 3; ++i) {
        BOOL bValue = values[i] ? TRUE : FALSE;
        // The codes for stream 1, stream 2 and video must stay consecutive (3, 4, 5) for the sum
        // to name the right one. Streams that kept their state send nothing.
        if (pThis->m_bStreams[i].exchange(bValue) != bValue)
            pThis->Send(CARPLAY_STREAM1_STATUS + i, bValue);
    }
}

void CCarplayAdapter::ConnectState(void* pContext, int inConnect) {
    CCarplayAdapter* pThis = Of(pContext);
    if (!pThis)
        return;
    NKDbgPrintfW(u"[%s] : inConnect = %s\n", u"CCarplayAdapter::ConnectState",
                 inConnect ? u"TRUE" : u"FALSE");
    if (pThis->m_nTestModeTarget)
        return;
    if (inConnect) {
        if (pThis->m_hWnd)
            SendMessage(pThis->m_hWnd, WM_MSG_CARPLAY_ARRIVED, 0, 0);
    } else {
        CAppConfig* pConfig = pThis->m_pTexManager ? pThis->m_pTexManager->GetConfig() : nullptr;
        // Only a session that had control leaves a mark. The source and panel are saved before the
        // removal message, because SendMessage runs the window's handler to its end and that may
        // change both. ScreenInitialModes and AudioInitialModes read the saved values at a later
        // start, where the cleared user choices no longer come before them.
        if (pThis->m_bControlState) {
            pThis->m_bUserSelectAudioSRC = FALSE;
            pThis->m_bUserSelectNativeUI = FALSE;
            if (pConfig) {
                AppConfigData& data = pConfig->GetData();
                data.idCarPlayLastSRC = data.idCurSRC;
                data.idCarPlayLastUI = data.idCurPanel;
                NKDbgPrintfW(
                    u"##CCarplayAdapter::ConnectState: idCarPlayLastSRC=0x%x, idCarPlayLastUI=0x%x\r\n",
                    data.idCarPlayLastSRC, data.idCarPlayLastUI);
            }
        }
        if (pThis->m_hWnd)
            SendMessage(pThis->m_hWnd, WM_MSG_CARPLAY_REMOVED, 0, 0);
        // With the phone gone the unit holds screen and main audio (2) and the other four are
        // idle. The unduck follows so that audio lowered for the phone doesn't stay low.
        const int32_t unit[6] = {2, 2, 0, 0, 0, 0};
        pThis->ApplyModes(unit);
        pThis->Send(CARPLAY_UNDUCK_STATUS, 0);
    }
    NKDbgPrintfW(u"[%s] ---------\n", u"CCarplayAdapter::ConnectState");
}

void CCarplayAdapter::IAP2ConnectState(void* pContext, int inConnect) {
    CCarplayAdapter* pThis = Of(pContext);
    if (!pThis)
        return;
    NKDbgPrintfW(u"[%s] : inConnect = %s\n", u"CCarplayAdapter::IAP2ConnectState",
                 inConnect ? u"TRUE" : u"FALSE");
    pThis->Send(CARPLAY_IAP2_STATUS, inConnect);
}

// Screen and main audio are 1 (phone) or 2 (unit); the other words 0 or 1. A record with a word out of
// those is the library's fault and is not taken.
void CCarplayAdapter::OnModesChanged(void* pContext, const int32_t* pModes) {
    CCarplayAdapter* pThis = Of(pContext);
    if (!pThis || !pModes || pThis->m_nTestModeTarget)
        return;
    // The whole record is checked before ApplyModes stores a word: {1, 2, 0, 3, 0, 0} is refused
    // at index 3 and the earlier modes stay complete.
    for (int i = 0; i < 6; ++i) {
        int32_t v = pModes[i];
        bool ok = i <= MODE_MAIN_AUDIO ? (v == 1 || v == 2) : (v == 0 || v == 1);
        if (!ok) {
            NKDbgPrintfW(u"[%s] : mode %d out of range: %d\n", u"CCarplayAdapter::OnModesChanged", i, v);
            return;
        }
    }
    pThis->ApplyModes(pModes);
}

void CCarplayAdapter::OnNativeUIRequest(void* pContext) {
    CCarplayAdapter* pThis = Of(pContext);
    if (pThis && !pThis->m_nTestModeTarget)
        pThis->Send(CARPLAY_NATIVE_UI_REQUEST, 0);
}

void CCarplayAdapter::OnDuckStatus(void* pContext, double, double level) {
    CCarplayAdapter* pThis = Of(pContext);
    if (!pThis)
        return;
    double scaled = level * 100.0;
    // Written as a negation so that NaN, which fails both comparisons, is refused too. The check
    // must come before the cast, since converting a double that unsigned can't hold is undefined.
    // The cast drops the fraction: 0.25 sends 25 and 0.555 sends 55.
    if (!(scaled >= 0.0 && scaled <= 100.0)) {
        NKDbgPrintfW(u"[%s] : level out of range\n", u"CCarplayAdapter::OnDuckStatus");
        return;
    }
    pThis->Send(CARPLAY_DUCK_STATUS, static_cast<LPARAM>(static_cast<unsigned>(scaled)));
}

void CCarplayAdapter::OnUnduck(void* pContext) {
    if (CCarplayAdapter* pThis = Of(pContext))
        pThis->Send(CARPLAY_UNDUCK_STATUS, 0);
}

// Posted, so the library's thread goes on at once; the Siri format below is sent, and its thread
// waits for the window.
void CCarplayAdapter::OnPhoneAudioFormat(void* pContext, int format) {
    if (CCarplayAdapter* pThis = Of(pContext))
        pThis->Post(CARPLAY_PHONE_AUDIO_FORMAT, format);
}

void CCarplayAdapter::OnSiriAudioFormat(void* pContext, int format) {
    if (CCarplayAdapter* pThis = Of(pContext))
        pThis->Send(CARPLAY_SIRI_AUDIO_FORMAT, format);
}

void CCarplayAdapter::DisableBluetooth(void* pContext, const BYTE* pAddress) {
    CCarplayAdapter* pThis = Of(pContext);
    if (!pThis)
        return;
    // The address serves the log alone; without one the message still goes out.
    if (pAddress) {
        std::string text = FormatHexBytes(pAddress, 6, TRUE);
        std::u16string wide(text.begin(), text.end());
        NKDbgPrintfW(u"[%s]: %s\n", u"CCarplayAdapter::DisableBluetooth", wide.c_str());
    }
    pThis->Post(CARPLAY_DISABLE_BLUETOOTH, 0);
    // The same hand-back as when the Bluetooth call ends in SetBluetoothPhoneStatus, but here the
    // library is also asked for its UI unless the car is in reverse. The first of the two clears
    // the flag, and the other then finds nothing to do.
    if (pThis->m_bHandBackPending)
        pThis->HandBackResources(TRUE);
}

void CCarplayAdapter::StartVehicleData(void* pContext, const BYTE* pFlags) {
    if (CCarplayAdapter* pThis = Of(pContext))
        pThis->m_sender.Start(pFlags);
}

void CCarplayAdapter::StopVehicleData(void* pContext) {
    if (CCarplayAdapter* pThis = Of(pContext))
        pThis->m_sender.Stop();
}

void CCarplayAdapter::GetDriveSide(void* pContext, int* pOut) {
    CCarplayAdapter* pThis = Of(pContext);
    if (!pThis || !pOut)
        return;
    // Without a config the answer is 0, the same as for drive type 0.
    CAppConfig* pConfig = pThis->m_pTexManager ? pThis->m_pTexManager->GetConfig() : nullptr;
    *pOut = pConfig && pConfig->GetData().dwDriveType ? 1 : 0;
}

// Fills the four screen words of the initial record; the first rule that fits wins, and its number
// goes to the log. Power state, reverse and a busy phone come before the user's choice, which
// comes before the panel saved at the last disconnect. m_bInitialScreenToPhone is set along with
// the words, so the two must be changed together.
void CCarplayAdapter::ScreenInitialModes(int32_t* pRecord) {
    CAppConfig* pConfig = m_pTexManager ? m_pTexManager->GetConfig() : nullptr;
    int rule = 0;
    if (m_nPowerState != 1 || m_bReverseMode || m_bBluetoothPhoneBusy) {
        // Names the first cause when several hold: in reverse with a busy phone the log shows 2.
        rule = m_nPowerState != 1 ? 1 : m_bReverseMode ? 2 : 3;
        SetTransfer(pRecord, 3, 500, 1000, 1000);
        m_bInitialScreenToPhone = FALSE;
    } else if (m_bUserSelectNativeUI) {
        rule = 5;
        SetTransfer(pRecord, 1, 500, 500, 100);
        m_bInitialScreenToPhone = TRUE;
    } else if (pConfig && GET_PANEL_CLASS_ID(pConfig->GetData().idCarPlayLastUI) == kCarPlayClass) {
        rule = 6;
        SetTransfer(pRecord, 1, 100, 100, 100);
        m_bInitialScreenToPhone = FALSE;
    } else {
        rule = 7;
        SetTransfer(pRecord, 1, 500, 500, 100);
        m_bInitialScreenToPhone = TRUE;
    }
    NKDbgPrintfW(u"[%s] screen %d \n", kInitialModes, rule);
}

// Works like ScreenInitialModes for the audio words, except that reverse plays no part: while
// reversing, the screen gets kind 3 and audio still follows its own rules. Bluetooth audio as the
// current source outranks the user's choice. Without a config both classes are 0, which matches
// neither constant, so rule 5 or 7 applies.
void CCarplayAdapter::AudioInitialModes(int32_t* pRecord) {
    CAppConfig* pConfig = m_pTexManager ? m_pTexManager->GetConfig() : nullptr;
    DWORD curClass = pConfig ? GET_PANEL_CLASS_ID(pConfig->GetData().idCurSRC) : 0;
    DWORD lastClass = pConfig ? GET_PANEL_CLASS_ID(pConfig->GetData().idCarPlayLastSRC) : 0;
    int rule;
    if (m_nPowerState != 1 || m_bBluetoothPhoneBusy) {
        rule = m_nPowerState != 1 ? 1 : 2;
        SetTransfer(pRecord, 3, 500, 1000, 1000);
    } else if (curClass == kBluetoothAudioClass) {
        rule = 4;
        SetTransfer(pRecord, 1, 100, 100, 100);
    } else if (m_bUserSelectAudioSRC) {
        rule = 5;
        SetTransfer(pRecord, 1, 500, 500, 100);
    } else if (lastClass == kCarPlayClass) {
        rule = 6;
        SetTransfer(pRecord, 1, 100, 100, 100);
    } else {
        rule = 7;
        SetTransfer(pRecord, 1, 500, 500, 100);
    }
    NKDbgPrintfW(u"[%s] audio %d \n", kInitialModes, rule);
}

// Fills a record that must have room for 11 words: screen in 0 to 3, audio in 4 to 7, then three
// single words. With power state 1, no reverse, no call, no user choice and no saved CarPlay or
// current Bluetooth source, it reads {1, 500, 500, 100, 1, 500, 500, 100, -1, -1, -1}.
void CCarplayAdapter::GetInitialModes(void* pContext, int32_t* pRecord) {
    CCarplayAdapter* pThis = Of(pContext);
    if (!pThis || !pRecord)
        return;
    pThis->ScreenInitialModes(pRecord);
    pThis->AudioInitialModes(pRecord + 4);
    pRecord[8] = -1;
    pRecord[9] = pThis->m_bBluetoothPhoneBusy ? 1 : -1;
    pRecord[10] = pThis->m_bUserSelectNativeNavi ? 1 : -1;
    std::copy(pRecord, pRecord + 11, pThis->m_initialModes);
    // Taken from the record, not from the busy flag again: the shell may change that flag
    // meanwhile, and the hand-back must match what the library was told.
    pThis->m_bHandBackPending = pRecord[9] == 1;
}

void CCarplayAdapter::GetBluetoothIDsProc(void* pContext, BYTE (*pBuffers)[6], int capacity, int* pCount) {
    CCarplayAdapter* pThis = Of(pContext);
    if (!pThis)
        return;
    // The count may exceed capacity, and then no ID was copied.
    int count = pThis->GetBluetoothIDs(pBuffers, capacity);
    if (pCount)
        *pCount = count;
}

void* CCarplayAdapter::Identity(void* pContext) {
    return pContext;
}

// The phone's clock, as seconds since 1970, becomes the unit's; a value no file time holds changes
// nothing.
void CCarplayAdapter::SetTimeFromPhone(void* pContext, DWORD secondsLow, DWORD secondsHigh) {
    if (!pContext)
        return;
    // The high half is widened before the shift, as shifting a 32-bit value by 32 is undefined. A
    // value with the top bit set turns negative and is refused below.
    long long seconds =
        static_cast<long long>((static_cast<unsigned long long>(secondsHigh) << 32) | secondsLow);
    // The most seconds whose 100-nanosecond ticks since 1601 still fit a signed 64-bit number:
    // 922337203685 - 11644473600 = 910692730085.
    constexpr long long kLimit = std::numeric_limits<long long>::max() / 10000000LL - kSeconds1601To1970;
    if (seconds < 0 || seconds > kLimit)
        return;
    // Zero seconds gives 116444736000000000 ticks, the start of 1970. FILETIME takes them as two
    // halves, low first.
    unsigned long long ticks = static_cast<unsigned long long>(seconds + kSeconds1601To1970) * 10000000ULL;
    FILETIME ft = {static_cast<DWORD>(ticks), static_cast<DWORD>(ticks >> 32)};
    SYSTEMTIME st = {};
    if (!FileTimeToSystemTime(&ft, &st))
        return;
    // Both calls work in UTC, so the unit's time zone plays no part.
    SetSystemTime(&st);
}

void CCarplayAdapter::OnDeviceUUIDUpdate(void* pContext, const char* pszText) {
    if (!pContext || !pszText)
        return;
    std::string text(pszText);
    // Widens byte by byte, which suits ASCII text.
    std::u16string wide(text.begin(), text.end());
    NKDbgPrintfW(u"##DeviceUUIDUpdate : %s\n", wide.c_str());
}

BOOL CCarplayAdapter::SetMACProc(void* pContext, const BYTE* pBytes, int length) {
    CCarplayAdapter* pThis = Of(pContext);
    return pThis ? pThis->SetMAC(pBytes, length) : FALSE;
}

void CCarplayAdapter::UpdatePhoneCallStatus(void* pContext, int status) {
    if (pContext)
        NKDbgPrintfW(u"[%s] : Phone Call Status has been changed to %d\n",
                     u"CCarplayAdapter::UpdatePhoneCallStatus", status);
}

void CCarplayAdapter::OnIperfOutput(void* pContext, const WCHAR* pszText) {
    CCarplayAdapter* pThis = Of(pContext);
    if (!pThis || !pszText)
        return;
    {
        // The text is added under the lock and the message carries none of it, so several pieces
        // may be waiting when the window handles the first message. The lock is released before
        // posting.
        std::lock_guard<std::mutex> g(pThis->m_iperfMutex);
        pThis->m_iperfOutput += pszText;
    }
    pThis->Post(CARPLAY_IPERF_OUTPUT, 0);
}

void CCarplayAdapter::OnIperfResult(void* pContext, const WCHAR* pszText) {
    CCarplayAdapter* pThis = Of(pContext);
    if (!pThis)
        return;
    {
        std::lock_guard<std::mutex> g(pThis->m_iperfMutex);
        // Replaces the earlier result instead of adding to it. Null empties it, and the window is
        // still told.
        pThis->m_iperfResult = pszText ? pszText : u"";
    }
    pThis->Post(CARPLAY_IPERF_RESULT, 0);
}
