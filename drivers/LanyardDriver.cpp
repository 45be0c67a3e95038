/*
 * Brings the Bluetooth chip up by cycling its power, configuring it over the serial link,
 * resetting it and letting go of the port again. Loading the driver and the configure control both
 * run BringUpChip in a retry loop, while the power controls and the resume path only move the
 * power line. Each attempt looks up the key file and settings afresh, so a registry change takes
 * effect on the next try. The link, dump and power library are members shared by the steps, and
 * CloseConnection must end each attempt.
 */
#include "LanyardDriver.h"

#include "base/RegistryKey.h"
#include "BccmdCommands.h"
#include "ChipPower.h"

namespace {

constexpr const WCHAR* kKeyFileName = u"PSConfig.psr";
constexpr const WCHAR* kVersion = u"TORVEN_V2.0_20160802";

bool FileExists(const std::u16string& path) {
    WIN32_FIND_DATA found;
    HANDLE search = FindFirstFile(path.c_str(), &found);
    if (search == INVALID_HANDLE_VALUE)
        return false;
    FindClose(search);
    return true;
}

// The folder value with the file name, or empty when the two would not fit the path buffer.
std::u16string KeyFilePath(CRegistryKey& key, const WCHAR* value) {
    // Folder and name are joined with no separator, so the registry value has to end in its own
    // backslash. With no folder the result is the bare file name, not an empty path.
    const WCHAR* folder = key.IsOpen() ? key.QueryValue(value) : nullptr;
    std::u16string path = std::u16string(folder ? folder : u"") + kKeyFileName;
    // At most 99 characters pass, which leaves room for a terminator in 100.
    if (path.size() >= CLanyardDriver::kPathChars) {
        NKDbgPrintfW(u"PSRFilePath of %s does not fit, not used\r\n", value);
        return {};
    }
    return path;
}

} // namespace

DWORD CLanyardDriver::Init() {
    CRegistryKey key;
    if (key.Open(HKEY_LOCAL_MACHINE, LanyardSettings::kKey, KEY_ALL_ACCESS))
        key.SetString(u"BC_Version", kVersion);
    for (int attempt = 0; attempt < kInitAttempts; ++attempt) {
        if (BringUpChip() == ERROR_SUCCESS)
            return 1;
        // The pause follows the last failure too, so four failed attempts add 1200 ms.
        Sleep(kRetryPauseMs);
    }
    return 0;
}

BOOL CLanyardDriver::IoControl(DWORD code) {
    switch (code) {
    case IOCTL_BLC_BT_CONFIGURE: {
        DWORD result = ERROR_SUCCESS;
        for (int attempt = 0; attempt < kConfigureAttempts; ++attempt) {
            if ((result = BringUpChip()) == ERROR_SUCCESS)
                return TRUE;
            Sleep(kRetryPauseMs);
        }
        // Set after the loop, so that the pauses and the calls of the bring-up cannot overwrite
        // the code the caller reads.
        SetLastError(result);
        return FALSE;
    }
    case IOCTL_BLC_BT_POWER_DOWN:
        CChipPower::GpioSet(CChipPower::kPin, 0);
        return TRUE;
    case IOCTL_BLC_BT_POWER_UP:
        CChipPower::GpioSet(CChipPower::kPin, 1);
        return TRUE;
    default:
        return TRUE;
    }
}

// Gives the chip a low pulse on its power line. Unlike BringUpChip it neither reads settings nor
// opens the link.
void CLanyardDriver::PowerUp() {
    CChipPower::GpioSet(CChipPower::kPin, 0);
    CChipPower::BusyDelay(50);
    CChipPower::GpioSet(CChipPower::kPin, 1);
}

void CLanyardDriver::Detach() {
    m_link.Close();
}

std::u16string CLanyardDriver::FindKeyFile() {
    CRegistryKey key;
    key.Open(HKEY_LOCAL_MACHINE, LanyardSettings::kKey, KEY_READ);
    std::u16string path = KeyFilePath(key, u"LocalFilePath");
    NKDbgPrintfW(u"PSRFilePath %s\r\n", path.c_str());
    if (!path.empty() && FileExists(path))
        return path;
    // The backup path is returned without a look at the disk; if the file is missing too,
    // ConfigureChip finds out and OpenConnection accepts that.
    path = KeyFilePath(key, u"LocalFilePathBackUp");
    NKDbgPrintfW(u"PSRFilePath BackUp %s\r\n", path.c_str());
    return path;
}

void CLanyardDriver::ReportBcspError(const WCHAR* text, DWORD code) {
    CRegistryKey key;
    if (!key.Create(HKEY_LOCAL_MACHINE, u"Software\\CSR\\BCSP"))
        return;
    key.SetString(u"ErrorDescription", text);
    key.SetDWORD(u"ErrorCode", code);
}

// Runs the steps in a fixed order: power library, dump, link, then keys. It leaves everything open
// even on failure, so the caller must call CloseConnection whatever the result.
DWORD CLanyardDriver::OpenConnection(const std::u16string& keyFile) {
    if (!m_settings.powerManagement.empty())
        m_power.Load(m_settings.powerManagement);
    if (m_settings.sniffMethod != 0) {
        uint32_t type = m_settings.sniffMethod == 1 ? CHciDump::kTypeBcsp : CHciDump::kTypeHci;
        // Only method 1 has the link's packets recorded; a dump that does not open never stops the
        // bring-up.
        if (m_dump.Open(u"\\Temp\\hcidump.log", type) == ERROR_SUCCESS && m_settings.sniffMethod == 1)
            m_link.SetDump([this](const uint8_t* packet, size_t size, bool sent) {
                m_dump.WriteRecord(sent ? CHciDump::kSent : CHciDump::kReceived, packet, size);
            });
    }
    DWORD result = m_link.OpenConnection(m_settings.port.c_str(), m_settings.baud, m_settings.packetSize);
    if (result != ERROR_SUCCESS) {
        ReportBcspError(u"Error opening connection", result);
    } else {
        uint16_t seq = 0;
        CBccmdCommands commands = Commands();
        result = commands.ConfigureChip(&seq, keyFile.empty() ? u"" : keyFile.c_str());
        if (result == ERROR_SUCCESS) {
            CChipPower::BusyDelay(m_settings.reopenDelay, "[hci_bcsp]");
        } else if (result == ERROR_FILE_NOT_FOUND) {
            // A missing key file counts as success: the chip then runs without the file's keys,
            // and the retry loops do not repeat the attempt.
            NKDbgPrintfW(u"bccmd.ConfigureChip ERROR_FILE_NOT_FOUND \r\n");
            result = ERROR_SUCCESS;
        } else {
            ReportBcspError(u"Error configuring chip", result);
        }
    }
    NKDbgPrintfW(u"<HCI_OpenConnection> Done. Result: %u\r\n", result);
    return result;
}

// The returned object sends through m_link by way of this driver's pointer, so it must not outlive
// the driver.
CBccmdCommands CLanyardDriver::Commands() {
    return CBccmdCommands([this](const uint8_t* m, size_t n, std::vector<uint8_t>* reply, DWORD wait) {
        return m_link.BccmdTransact(m, n, reply, wait);
    });
}

void CLanyardDriver::CloseConnection() {
    m_dump.Close();
    m_link.Close();
    m_link.SetDump(nullptr);
    // Last, because PowerOff belongs after the link has closed.
    m_power.Unload();
}

DWORD CLanyardDriver::BringUpChip() {
    std::u16string keyFile = FindKeyFile();
    NKDbgPrintfW(u"[BLC     ]Configure BT chip Lanyard\r\n");
    CChipPower::Set(0);
    CChipPower::BusyDelay(100);
    CChipPower::Set(1);
    m_settings.Read();
    DWORD result = OpenConnection(keyFile);
    NKDbgPrintfW(u"[BLC     ]Chip Config Result %d\r\n", result == ERROR_SUCCESS ? 1 : 0);
    uint16_t resetSeq = 0;
    CBccmdCommands commands = Commands();
    // The reset is sent even after a failed configuration, and its own outcome does not alter the
    // result returned.
    commands.WarmReset(&resetSeq);
    CloseConnection();
    return result;
}
