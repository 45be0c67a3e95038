/*
 * Keeps the choices, modes and Bluetooth addresses that the shell and the library's callbacks
 * share, and passes news to the UI window as WM_MSG_CARPLAY messages. Modes are stored before they
 * are announced, so a handler that asks for them finds the new ones. When the library was told of
 * a busy Bluetooth phone at the start, the borrowed screen and audio are handed back once that
 * call ends or the library disables Bluetooth, whichever comes first.
 */
#include "CarplayAdapter.h"

#include <algorithm>

#include "HexBytes.h"
#include "ICarplayLibrary.h"
#include "shell/UIWndProcMessages.h"

// Kept for the life of the process: at exit the platform's threads are gone before static objects are
// destroyed, and the worker could no longer be joined.
CCarplayAdapter* CCarplayAdapter::GetInstance() {
    static CCarplayAdapter* adapter = new CCarplayAdapter;
    return adapter;
}

CCarplayAdapter::CCarplayAdapter() : CWorkerThread(0, TRUE) {
    m_hMacEvent = CreateEvent(nullptr, FALSE, FALSE, nullptr);
}

CCarplayAdapter::~CCarplayAdapter() {
    m_sender.Stop();
    // The flag goes up before the event, so a worker woken by it finds the reason to end. The
    // handle is closed only after Join, when the worker can no longer wait on it.
    m_bQuit = true;
    if (m_hMacEvent)
        SetEvent(m_hMacEvent);
    Join();
    if (m_hMacEvent)
        CloseHandle(m_hMacEvent);
}

void CCarplayAdapter::SetUserSelectNativeUI(BOOL bFlag) {
    NKDbgPrintfW(u"#### CCarplayAdapter::SetUserSelectNativeUI=%d###\r\n", bFlag);
    m_bUserSelectNativeUI = bFlag;
}

void CCarplayAdapter::SetUserSelectAudioSRC(BOOL bFlag) {
    NKDbgPrintfW(u"#### CCarplayAdapter::SetUserSelectAudioSRC=%d###\r\n", bFlag);
    m_bUserSelectAudioSRC = bFlag;
}

void CCarplayAdapter::SetUserSelectNativeNavi(BOOL bNative) {
    NKDbgPrintfW(u"#### CCarplayAdapter::SetUserSelectNativeNavi=%d###\r\n", bNative);
    m_bUserSelectNativeNavi = bNative;
}

void CCarplayAdapter::AddPASCDSpeed(double speed) {
    m_dLastSpeed = speed;
    m_sender.AddSpeed(speed);
}

void CCarplayAdapter::SetCurrentModesForTest(const std::array<DWORD, 6>& modes) {
    for (int i = 0; i < 6; ++i)
        m_modes[i] = static_cast<int32_t>(modes[i]);
}

int CCarplayAdapter::GetBluetoothIDCount() const {
    std::lock_guard<std::mutex> lock(m_idMutex);
    return static_cast<int>(m_bluetoothIDs.size());
}

void CCarplayAdapter::AddBluetoothID(const BYTE id[6]) {
    std::array<BYTE, 6> copy;
    std::copy(id, id + 6, copy.begin());
    {
        std::lock_guard<std::mutex> lock(m_idMutex);
        m_bluetoothIDs.push_back(copy);
    }
    NKDbgPrintfW(u"AddBluetoothID: %X %X %X %X %X %X \n", id[0], id[1], id[2], id[3], id[4], id[5]);
}

void CCarplayAdapter::AddBluetoothIDFromString(const WCHAR* text) {
    if (!text)
        return;
    char narrow[33] = {};
    // Characters past ASCII become '?' rather than being cut to a byte, since U+0141 would
    // otherwise turn into 'A'. Text after 32 characters is ignored.
    for (int i = 0; i < 32 && text[i]; ++i)
        narrow[i] = text[i] < 0x80 ? static_cast<char>(text[i]) : '?';
    BYTE id[6];
    if (ParseHexBytes(narrow, -1, 6, id) == 0)
        AddBluetoothID(id);
}

int CCarplayAdapter::GetBluetoothIDs(BYTE (*buffers)[6], int capacity) const {
    std::lock_guard<std::mutex> lock(m_idMutex);
    int count = static_cast<int>(m_bluetoothIDs.size());
    // All or nothing: with three IDs and room for two, nothing is copied and 3 comes back, so the
    // caller must compare the result with its capacity.
    if (!buffers || capacity < count)
        return count;
    for (int i = 0; i < count; ++i)
        std::copy(m_bluetoothIDs[i].begin(), m_bluetoothIDs[i].end(), buffers[i]);
    return count;
}

// Returns only when the window has handled the message, while Post returns at once. Without a
// window both do nothing.
void CCarplayAdapter::Send(int code, LPARAM value) {
    if (m_hWnd)
        SendMessage(m_hWnd, WM_MSG_CARPLAY, static_cast<WPARAM>(code), value);
}

void CCarplayAdapter::Post(int code, LPARAM value) {
    if (m_hWnd)
        PostMessage(m_hWnd, WM_MSG_CARPLAY, static_cast<WPARAM>(code), value);
}

void CCarplayAdapter::ApplyModes(const int32_t* pModes) {
    for (int i = 0; i < 6; ++i)
        m_modes[i] = pModes[i];
    Send(CARPLAY_MODES_CHANGED, 0);
}

// Screen unborrowed unless in reverse, main audio unborrowed, the app state told.
void CCarplayAdapter::HandBackResources(BOOL bRequestUI) {
    ICarplayLibrary& library = ICarplayLibrary::Get();
    // Cleared first, so a DisableBluetooth callback arriving during the library calls doesn't hand
    // back a second time.
    m_bHandBackPending = FALSE;
    if (!m_bReverseMode)
        library.ChangeResourceMode(1, 4, 0, 0, 0, 0);
    library.ChangeResourceMode(2, 4, 0, 0, 0, 0);
    library.ChangeAppState(0, -1, 0, "DisableBluetooth");
    if (bRequestUI && !m_bReverseMode)
        library.RequestUI("");
}

void CCarplayAdapter::SetBluetoothPhoneStatus(DWORD busy) {
    NKDbgPrintfW(u"[%s] : %d\r\n", u"CCarplayAdapter::SetBluetoothPhoneStatus", static_cast<int>(busy));
    // The exchange yields the old value, so only the change from busy to idle goes on, and just
    // while the session has control.
    BOOL bWasBusy = m_bBluetoothPhoneBusy.exchange(busy ? TRUE : FALSE);
    if (!bWasBusy || busy || !m_bControlState)
        return;
    NKDbgPrintfW(u"[%s] : Disable Bluetooth \n", u"CCarplayAdapter::SetBluetoothPhoneStatus");
    Post(CARPLAY_DISABLE_BLUETOOTH, 0);
    if (m_bHandBackPending)
        HandBackResources(FALSE);
}
