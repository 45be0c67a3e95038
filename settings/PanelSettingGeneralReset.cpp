// The general page's factory reset: MCU defaults, files, Bluetooth, device name, time zone and the
// settings record.
#include <cstring>
#include <string>

#include "base/AppConfig.h"
#include "base/RegistryKey.h"
#include "bluetooth/PanelBluetoothWrapper.h"
#include "FactoryRecord.h"
#include "PanelSettingGeneral.h"
#include "shell/ShellCommands.h"
#include "vehicle/Commander.h"
#include "vehicle/CommanderEx.h"

namespace {

constexpr const WCHAR* kFactoryZoneKey = u"Time Zones\\Russian Standard Time";
constexpr DWORD kTziSize = 44;

struct McuDefault {
    BYTE id;
    BYTE value;
};
// Loudness off, subwoofer, balance, fader and the levels in the middle, then 45 at 0.
const McuDefault kMcuDefaults[] = {{44, 0}, {52, 7}, {50, 7}, {46, 7}, {51, 7}, {48, 7}, {49, 7}, {45, 0}};

// The registry's TZI: Bias, StandardBias, DaylightBias, StandardDate, DaylightDate. Anything but 44
// bytes of REG_BINARY counts as missing.
bool ReadTzi(CRegistryKey& key, TIME_ZONE_INFORMATION* zone) {
    // One byte more than the form: a longer value does not fit and reads as nothing.
    BYTE bytes[kTziSize + 1] = {};
    if (key.GetBinary(u"TZI", bytes, sizeof(bytes)) != kTziSize)
        return false;
    const BYTE* p = bytes;
    memcpy(&zone->Bias, p, 4);
    memcpy(&zone->StandardBias, p + 4, 4);
    memcpy(&zone->DaylightBias, p + 8, 4);
    memcpy(&zone->StandardDate, p + 12, 16);
    memcpy(&zone->DaylightDate, p + 28, 16);
    return true;
}

} // namespace

void CPanelSettingGeneral::DeleteFolderFiles(const WCHAR* pszFolder) {
    std::u16string pattern = std::u16string(pszFolder) + u"*.*";
    WIN32_FIND_DATA found{};
    HANDLE hFind = FindFirstFile(pattern.c_str(), &found);
    if (hFind == INVALID_HANDLE_VALUE)
        return;
    do {
        if ((found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) || found.cFileName[0] == u'.')
            continue;
        const std::u16string path = std::u16string(pszFolder) + found.cFileName;
        const BOOL res = DeleteFile(path.c_str());
        NKDbgPrintfW(u">>DeleteFile: %s, res=%d \r\n", path.c_str(), res);
    } while (FindNextFile(hFind, &found));
    FindClose(hFind);
}

void CPanelSettingGeneral::ResetDeviceName() {
    CRegistryKey key;
    if (!key.Open(HKEY_LOCAL_MACHINE, u"Ident\\", KEY_ALL_ACCESS))
        return;
    key.SetString(u"Name", u"KALDERVINE");
    NKDbgPrintfW(u">>>>>Save [HKEY_LOCAL_MACHINE\\Ident] name:%s\n", u"KALDERVINE");
}

void CPanelSettingGeneral::ResetTimeZone() {
    CRegistryKey key;
    TIME_ZONE_INFORMATION zone{};
    if (key.Open(HKEY_LOCAL_MACHINE, kFactoryZoneKey, KEY_READ) && ReadTzi(key, &zone)) {
        key.GetString(u"Dlt", zone.DaylightName, 32);
        key.GetString(u"Std", zone.StandardName, 32);
        zone.DaylightName[31] = zone.StandardName[31] = 0;
        // The local time first, while the old zone is in force, then the zone: the clock keeps it.
        SYSTEMTIME start{};
        start.wYear = 2016;
        start.wMonth = 1;
        start.wDay = 1;
        SetLocalTime(&start);
        SetTimeZoneInformation(&zone);
    }
    NKDbgPrintfW(u">>>>>Save [Time Zones] :%s\n", kFactoryZoneKey);
}

void CPanelSettingGeneral::ResetSettingsRecord() {
    AppConfigData* data = Data();
    if (!data)
        return;
    ApplyFactoryRecord(*data);
    // The clock follows the factory zone with daylight saving on.
    OnDSTChanged();
}

void CPanelSettingGeneral::RestoreFactorySettings() {
    CCommander* link =
        m_pCommander ? m_pCommander : (m_pParentPanel ? m_pParentPanel->GetCommander() : nullptr);
    if (link)
        link->SendCmd(38, 1, FALSE);
    Sleep(100);
    if (link)
        for (const McuDefault& c : kMcuDefaults)
            link->SendCmd(c.id, c.value, FALSE);
    Sleep(100);
    if (link)
        link->SendCmd(55, 0, FALSE);
    NKDbgPrintfW(u"Delete test file.\r\n");
    DeleteFile(u"\\ResidentFlash\\Media\\TEST.mp4");
    DeleteFolderFiles(u"\\ResidentFlash\\Radio\\");
    SendBluetoothCommand(BT_CMD_AUTO_CONNECT, 1);
    SendBluetoothCommand(BT_CMD_AUTO_ANSWER, 0);
    SendBluetoothCommand(BT_CMD_CONTACT_AUTO_DOWNLOAD, 0);
    SendBluetoothCommand(BT_CMD_LOAD_FACTORY, 0);
    DeleteFile(u"\\ResidentFlash\\dll\\config\\config.zel");
    DeleteFile(u"\\ResidentFlash\\dll\\ESIBT.ddb");
    DeleteFolderFiles(u"\\ResidentFlash\\Phonebook\\");
    DeleteFile(u"\\ResidentFlash\\DAB\\dab_config.dat");
    ResetDeviceName();
    ResetTimeZone();
    ResetSettingsRecord();
    DeleteFile(u"\\ResidentFlash\\STW\\STWData.dat");
    RemoveDirectory(u"\\ResidentFlash\\STW\\");
    Sleep(500);
}
