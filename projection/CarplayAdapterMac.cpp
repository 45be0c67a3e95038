// The unit's MAC address as the USB network function keeps it: twelve hex digits in the registry, the
// six bytes on the projection driver "CPD1:", taken from the driver, the library or a drive's file.
#include <string>

#include "base/RegistryKey.h"
#include "CarplayAdapter.h"
#include "HexBytes.h"
#include "shell/UIWndProcMessages.h"

namespace {

constexpr const WCHAR* kMacKey = u"Drivers\\USB\\FunctionDrivers\\ncmfn\\";
constexpr const WCHAR* kMacValue = u"MacAddress";
constexpr const WCHAR* kNoMac = u"00-00-00-00-00-00";
constexpr DWORD kMacFileLimit = 256;
// The order matters: the first file that yields an address wins and the second is then not read.
const WCHAR* const kMacFiles[] = {u"\\USB Disk\\MAC", u"\\GPS CARD\\MAC"};

HANDLE g_hProjectionDriver = INVALID_HANDLE_VALUE;

} // namespace

// The handle is opened once and reused. A failed open leaves it at INVALID_HANDLE_VALUE, so the
// next call tries again.
BOOL CCarplayAdapter::OpenProjectionDriver() {
    if (g_hProjectionDriver == INVALID_HANDLE_VALUE)
        g_hProjectionDriver =
            CreateFile(u"CPD1:", GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                       OPEN_EXISTING, 0, nullptr);
    return g_hProjectionDriver != INVALID_HANDLE_VALUE;
}

// The result can still be INVALID_HANDLE_VALUE; the control calls then fail and their callers take
// the failure branch.
HANDLE CCarplayAdapter::ProjectionDriver() {
    OpenProjectionDriver();
    return g_hProjectionDriver;
}

// The text returned belongs to m_strMAC or is the constant kNoMac, so it is not to be freed, and
// the next call may replace it. The result is not null, even with nothing stored.
const WCHAR* CCarplayAdapter::GetMAC() {
    CRegistryKey key;
    const WCHAR* stored = nullptr;
    if (key.Open(HKEY_LOCAL_MACHINE, kMacKey, KEY_READ))
        stored = key.QueryValue(kMacValue);
    if (!stored) {
        m_strMAC.SetText(nullptr);
        return kNoMac;
    }
    std::u16string text;
    for (int i = 0; stored[i]; ++i) {
        // A dash goes before digits 2, 4, 6, 8 and 10: 0123456789AB becomes 01-23-45-67-89-AB. The
        // upper bound keeps a longer stored text from gaining more dashes.
        if (i >= 2 && i <= 10 && i % 2 == 0)
            text.push_back(u'-');
        text.push_back(stored[i]);
    }
    m_strMAC.SetText(text.c_str());
    NKDbgPrintfW(u"[CCarplayAdapter::GetMAC] mac = %s\n", m_strMAC.GetBuffer());
    return m_strMAC.GetBuffer() ? m_strMAC.GetBuffer() : kNoMac;
}

BOOL CCarplayAdapter::SetMACOnDevice(const BYTE* pBytes) {
    // Without a MAC callback the driver is left out, and TRUE lets SetMAC go on to the registry.
    if (!m_pfnMacState)
        return TRUE;
    BYTE bytes[6];
    std::copy(pBytes, pBytes + 6, bytes);
    if (DeviceIoControl(ProjectionDriver(), kSetMacControl, bytes, sizeof(bytes), nullptr, 0, nullptr,
                        nullptr))
        return TRUE;
    NKDbgPrintfW(u"\n####Set MAC Failed! err = %d##### \n", static_cast<int>(GetLastError()));
    return FALSE;
}

BOOL CCarplayAdapter::DeviceSetMac(const char* pszText) {
    std::u16string wide;
    // At most 32 characters are taken. The unsigned cast stops sign extension where char is
    // signed: byte E9 becomes 00E9, not FFE9.
    for (int i = 0; pszText[i] && i < 32; ++i)
        wide.push_back(static_cast<unsigned char>(pszText[i]));
    NKDbgPrintfW(u"[CCarplayAdapter::DeviceSetMac] mac = %s\n", wide.c_str());
    CRegistryKey key;
    if (!key.Create(HKEY_LOCAL_MACHINE, kMacKey) || !key.SetString(kMacValue, wide.c_str()))
        return FALSE;
    // The event follows the registry write because WaitForMAC reads the registry as soon as it
    // wakes; signalled earlier, it could find nothing.
    SetEvent(m_hMacEvent);
    return TRUE;
}

// The driver comes first and the registry is written only if it accepted, so a refused address is
// not stored as the unit's own.
BOOL CCarplayAdapter::SetMAC(const BYTE* pBytes, int length) {
    if (!pBytes || length != 6)
        return FALSE;
    std::string digits = FormatHexBytes(pBytes, 6, FALSE);
    BOOL bDevice = SetMACOnDevice(pBytes);
    BOOL bResult = bDevice && DeviceSetMac(digits.c_str());
    // The message is posted after a failure too, and posting keeps the calling thread from waiting
    // for the window.
    if (m_hWnd)
        PostMessage(m_hWnd, WM_MSG_MAC_CHANGED, 0, 0);
    return bResult;
}

// The text's separators, line ends and whatever follows the sixth byte are not stored: the registry
// takes the parsed bytes' digits, as SetMAC writes them.
BOOL CCarplayAdapter::SetMACFromString(const char* pszText, int length) {
    BYTE bytes[6];
    if (!pszText || ParseHexBytes(pszText, length, 6, bytes) != 0)
        return FALSE;
    return SetMAC(bytes, 6);
}

// A stored value wins and the driver is not asked. Otherwise the driver's address is copied into
// the registry through SetMAC, which also signals the event and notifies the window.
BOOL CCarplayAdapter::LoadMAC() {
    CRegistryKey key;
    if (key.Open(HKEY_LOCAL_MACHINE, kMacKey, KEY_READ) && key.QueryValue(kMacValue)) {
        m_bMacPresent = TRUE;
        return TRUE;
    }
    if (!m_pfnMacState)
        return m_bMacPresent;
    BYTE bytes[6] = {};
    DWORD returned = 0;
    if (DeviceIoControl(ProjectionDriver(), kGetMacControl, nullptr, 0, bytes, sizeof(bytes), &returned,
                        nullptr) &&
        returned == sizeof(bytes)) {
        SetMAC(bytes, 6);
    } else {
        NKDbgPrintfW(u"\n####Get MAC Failed! err = %d##### \n", static_cast<int>(GetLastError()));
    }
    // The registry is read again instead of trusting SetMAC's result, so the flag says whether a
    // value is really stored.
    m_bMacPresent = key.Open(HKEY_LOCAL_MACHINE, kMacKey, KEY_READ) && key.QueryValue(kMacValue);
    return m_bMacPresent;
}

// Zero means the address was stored. Other results are the named codes or, when the file exists
// but cannot be opened, the system's error.
int CCarplayAdapter::SetMACFromFile(const WCHAR* pszPath) {
    if (!pszPath)
        return kMacNoPath;
    if (GetFileAttributes(pszPath) == INVALID_FILE_ATTRIBUTES)
        return kMacFileMissing;
    HANDLE hFile = CreateFile(pszPath, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
    if (hFile == INVALID_HANDLE_VALUE) {
        // The error is saved before the debug print, which could change it.
        int err = static_cast<int>(GetLastError());
        NKDbgPrintfW(u"\n####File open failed %s##### \n", pszPath);
        return err;
    }
    char text[kMacFileLimit] = {};
    DWORD read = 0;
    // The byte count goes along to the parser, so a file that fills all 256 bytes needs no
    // terminator.
    BOOL bRead = ReadFile(hFile, text, kMacFileLimit, &read, nullptr);
    CloseHandle(hFile);
    if (!bRead || !SetMACFromString(text, static_cast<int>(read)))
        return kMacFileBad;
    return 0;
}

BOOL CCarplayAdapter::SetMACFromMedia() {
    for (const WCHAR* path : kMacFiles) {
        if (SetMACFromFile(path) == 0) {
            NKDbgPrintfW(u"\n####Set MAC from %s success!##### \n", path);
            return TRUE;
        }
    }
    return FALSE;
}

// A failure is a failure whatever the last error says: the registry calls leave it 0.
BOOL CCarplayAdapter::DeleteMAC() {
    // The driver is cleared first; if it refuses, the registry value and m_bMacPresent stay
    // untouched.
    if (m_pfnMacState &&
        !DeviceIoControl(ProjectionDriver(), kDeleteMacControl, nullptr, 0, nullptr, 0, nullptr, nullptr)) {
        NKDbgPrintfW(u"\n[CCarplayAdapter::DeleteMAC]####Delete MAC Failed! err = %d##### \n",
                     static_cast<int>(GetLastError()));
        return FALSE;
    }
    HKEY hKey = nullptr;
    LONG err = RegOpenKeyEx(HKEY_LOCAL_MACHINE, kMacKey, 0, KEY_ALL_ACCESS, &hKey);
    if (err != ERROR_SUCCESS) {
        NKDbgPrintfW(u"####[CCarplayAdapter::DeleteMAC]Open reg Failed! err = %d##### \n",
                     static_cast<int>(err));
        return FALSE;
    }
    err = RegDeleteValue(hKey, kMacValue);
    RegCloseKey(hKey);
    // A value that is already gone counts as a failure too, so a second delete in a row returns
    // FALSE.
    if (err != ERROR_SUCCESS) {
        NKDbgPrintfW(u"####[CCarplayAdapter::DeleteMAC]Open Delete reg Value Failed! err = %d##### \n",
                     static_cast<int>(err));
        return FALSE;
    }
    m_bMacPresent = FALSE;
    return TRUE;
}
