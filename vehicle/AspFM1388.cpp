/*
 * Brings the DSP up over I2C and SPI and switches its work modes by writing tables of target and
 * value pairs. Initialize opens the port, repeats StartUpCheck's table until a read-back matches,
 * downloads four firmware files, writes the tables of mode 5 and polls for the running firmware.
 * SetData and SetFirmwareData replace built-in tables and paths, and count only for downloads and
 * mode changes made after them. MemWrite and MemRead each take several I2C transfers through
 * registers 0 to 4, so two of them must not interleave.
 */
#include "AspFM1388.h"

#include <algorithm>
#include <cstring>

#include "aspdrv.h"
#include "Fm1388Tables.h"
#include "shell/GpioPins.h"

namespace {

// Shares its index with kFirmwarePaths: file i is loaded at address i.
constexpr DWORD kFirmwareAddresses[CAspFM1388::kFirmwareCount] = {0x50000000, 0x5FFC0000, 0x5FFE0000,
                                                                  0x60000000};
const WCHAR* const kFirmwarePaths[CAspFM1388::kFirmwareCount] = {
    u"\\ResidentFlash\\dsp\\FM1388_50000000.dat", u"\\ResidentFlash\\dsp\\FM1388_5FFC0000.dat",
    u"\\ResidentFlash\\dsp\\FM1388_5FFE0000.dat", u"\\ResidentFlash\\dsp\\FM1388_60000000.dat"};
constexpr DWORD kBurstChunk = 256;
constexpr DWORD kStartUpCheckAddress = 0x180200CA;
constexpr DWORD kFirmwareCheckAddress = 0x5FFDFFE8;

// The first and second table slots of a mode.
std::pair<int, int> ModeSlots(int mode) {
    switch (mode) {
    case 2:
        return {4, 8};
    case 3:
        return {5, 9};
    case 4:
        return {6, 10};
    case 1:
        return {6, 12};
    // Any other number lands here, including the mode 5 that Initialize selects.
    default:
        return {7, 13};
    }
}

} // namespace

BOOL CAspFM1388::SetData(int slot, const DWORD* pTable, DWORD lengthInWords) {
    if (slot < 0 || slot >= kDataSlots)
        return FALSE;
    // Cleared before the check, so bad input also drops an earlier table and the slot falls back
    // to the built-in one. An odd length is refused because the words form pairs.
    m_tables[slot].clear();
    if (!pTable || lengthInWords == 0 || lengthInWords % 2) {
        NKDbgPrintfW(u"==ASP SetData failed, invalid input data, dataType=%d, dataLen=%d\r\n", slot,
                     lengthInWords);
        return FALSE;
    }
    m_tables[slot].assign(pTable, pTable + lengthInWords);
    NKDbgPrintfW(u"==ASP SetData succeed, dataType=%d, dataLen=%d\r\n", slot, lengthInWords);
    return TRUE;
}

BOOL CAspFM1388::SetFirmwareData(int index, DWORD address, const WCHAR* pszPath) {
    if (index < 0 || index >= kFirmwareCount)
        return FALSE;
    // The entry counts as unset until the new path is stored, so a null path withdraws an earlier
    // one.
    m_bFirmwarePathSet[index] = false;
    m_strFirmwarePath[index].clear();
    if (!pszPath)
        return FALSE;
    NKDbgPrintfW(u"==ASP SetFirmwareData, firmwareType=%d, ulAddr=%d, %s\r\n", index, address, pszPath);
    m_strFirmwarePath[index] = pszPath;
    m_bFirmwarePathSet[index] = true;
    m_dwFirmwareAddress[index] = address;
    return TRUE;
}

BOOL CAspFM1388::ConfigIIC(DWORD clock) {
    if (!IsOpen())
        return FALSE;
    DWORD value = clock ? clock : 100000;
    if (Control(IOCTL_ASP_CONFIG_I2C, &value, sizeof value, nullptr, 0)) {
        NKDbgPrintfW(u"##CAspFM1388::ConfigIIC SUCCEED! iicClock=%d\r\n", value);
        return TRUE;
    }
    NKDbgPrintfW(u"##Failed CAspFM1388::ConfigIIC error = 0x%x\r\n", GetLastError());
    return FALSE;
}

BOOL CAspFM1388::ConfigSpi(DWORD clock) {
    if (!IsOpen())
        return FALSE;
    ASP_SPI_CONFIG config = {{clock ? clock : 20000000u, 8, 1, 10, 0, 0, 0, 1, 1, 0}};
    if (Control(IOCTL_ASP_CONFIG_SPI, &config, sizeof config, nullptr, 0)) {
        NKDbgPrintfW(u"##CAspFM1388::ConfigSpi SUCCEED! uClkFreq=%d\r\n", config.dwWords[0]);
        return TRUE;
    }
    NKDbgPrintfW(u"##Failed CAspFM1388::ConfigSpi error = 0x%x\r\n", GetLastError());
    return FALSE;
}

// The low 16 bits go to both halves; a value that does not fit is refused rather than cut.
BOOL CAspFM1388::MemWrite(DWORD address, DWORD value) {
    if (value > 0xFFFF) {
        NKDbgPrintfW(u"ERR:[%s]: 0x%X = 0x%X does not fit 16 bits, not written\r\n", u"CAspFM1388::MemWrite",
                     address, value);
        return FALSE;
    }
    // Register 0 comes last, once address and data are in place: it gets 1 for a write and 2 for a
    // read. Writing 0x07FF to 0x50000010 sends 0010, 5000, 07FF, 07FF and 0001, and the memory
    // word is 0x07FF07FF. A failed step ends the chain before register 0 is reached.
    return WriteI2c16(1, LOWORD(address)) && WriteI2c16(2, HIWORD(address)) && WriteI2c16(3, LOWORD(value)) &&
           WriteI2c16(4, LOWORD(value)) && WriteI2c16(0, 1);
}

BOOL CAspFM1388::MemRead(DWORD address, DWORD* pValue) {
    WORD low = 0, high = 0;
    BOOL ok = WriteI2c16(1, LOWORD(address)) && WriteI2c16(2, HIWORD(address)) && WriteI2c16(0, 2);
    BOOL bLow = ReadI2c16(3, &low);
    BOOL bHigh = ReadI2c16(4, &high);
    // A half that could not be read counts as 0, and *pValue is set even when the result is FALSE.
    // Two halves of 0x07FF give 0x07FF * 65536 + 0x07FF = 0x07FF07FF.
    if (pValue)
        *pValue = (bLow ? low : 0) + (bHigh ? high : 0) * 65536u;
    return ok && bLow && bHigh;
}

BOOL CAspFM1388::Asp_WriteI2cDataBuff(const DWORD* pTable, DWORD lengthInWords) {
    if (!pTable || lengthInWords == 0) {
        NKDbgPrintfW(u"ERROR:%s: Param check failed.\r\n", u"CAspFM1388::Asp_WriteI2cDataBuff");
        return FALSE;
    }
    BOOL result = TRUE;
    for (DWORD i = 0; i + 1 < lengthInWords; i += 2) {
        DWORD target = pTable[i], value = pTable[i + 1];
        // A target up to 0xFF is a register, anything above it a memory address. The write is made
        // before result is combined, so a failed pair is remembered without skipping the rest.
        BOOL ok = target <= 0xFF ? WriteI2c16(target, LOWORD(value)) : MemWrite(target, value);
        result = result && ok;
    }
    return result;
}

BOOL CAspFM1388::WriteTable(int slot) {
    std::vector<DWORD> table = m_tables[slot].empty() ? Fm1388Tables::BuiltIn(slot) : m_tables[slot];
    return Asp_WriteI2cDataBuff(table.data(), static_cast<DWORD>(table.size()));
}

// Chunks of 256 bytes, each group of 8 bytes reversed, between 0x05 and 0x05 after the address.
BOOL CAspFM1388::BurstWrite(DWORD address, const BYTE* pData, DWORD length) {
    BOOL result = TRUE;
    for (DWORD offset = 0; offset < length; offset += kBurstChunk, address += kBurstChunk) {
        // 600 bytes go out as chunks of 256, 256 and 88, with the address moving on by 256 each
        // time.
        DWORD n = std::min(kBurstChunk, length - offset);
        std::vector<BYTE> chunk = {0x05, static_cast<BYTE>(address >> 24), static_cast<BYTE>(address >> 16),
                                   static_cast<BYTE>(address >> 8), static_cast<BYTE>(address)};
        for (DWORD g = 0; g < n; g += 8) {
            // Bytes 0 to 7 go out as 7 to 0, and the next group starts afresh. A tail shorter than
            // 8 would be reversed within itself; ASP_DownloadFW pads its data so that none occurs.
            DWORD end = std::min(g + 8, n);
            for (DWORD k = end; k > g; --k)
                chunk.push_back(pData[offset + k - 1]);
        }
        chunk.push_back(0x05);
        BOOL ok = WriteSpi(nullptr, 0, chunk.data(), static_cast<DWORD>(chunk.size()), 0);
        result = result && ok;
    }
    return result;
}

BOOL CAspFM1388::ASP_DownloadFW(DWORD address, const WCHAR* pszPath) {
    DWORD start = GetTickCount();
    NKDbgPrintfW(u"==>>ASP_DownloadFW[0x%X],%s\n", address, pszPath);
    HANDLE file = CreateFile(pszPath, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
        NKDbgPrintfW(u"ERROR: data file not found,%s\n", pszPath);
        return FALSE;
    }
    DWORD size = GetFileSize(file, nullptr);
    if (size == 0 || size == INVALID_FILE_SIZE) {
        CloseHandle(file);
        NKDbgPrintfW(u"ERROR: invalid file,%s\n", pszPath);
        return FALSE;
    }
    // Rounds up to whole groups for BurstWrite: 13 bytes become 20 / 8 * 8 = 16, and the added
    // bytes are 0 from the buffer's first fill.
    DWORD loadSize = (size + 7) / 8 * 8;
    std::vector<BYTE> buffer(loadSize, 0);
    DWORD read = 0;
    ReadFile(file, buffer.data(), size, &read, nullptr);
    CloseHandle(file);
    BOOL result = BurstWrite(address, buffer.data(), loadSize);
    NKDbgPrintfW(u"##ASP_DownloadFW[0x%X],fileSize:%d,loadSize:%d, take:%d ms, bRet=%d\n", address, size,
                 loadSize, GetTickCount() - start, result);
    return result;
}

BOOL CAspFM1388::Reset() {
    if (m_iResetPin < 0)
        return FALSE;
    HANDLE gpio = OpenGpioDevice();
    if (gpio == INVALID_HANDLE_VALUE)
        return FALSE;
    DWORD pin = static_cast<DWORD>(m_iResetPin);
    BOOL ok = GpioPinIoctl804(gpio, pin) &&
              DeviceIoControl(gpio, 0x80032020, &pin, 4, nullptr, 0, nullptr, nullptr) &&
              GpioPinIoctl800(gpio, pin) && GpioPinIoctl803(gpio, pin);
    if (ok) {
        // The second phase runs only when the whole first phase succeeded, 80 ms after it; the
        // device handle is closed whichever phase fails.
        Sleep(80);
        ok = GpioPinIoctl804(gpio, pin) &&
             DeviceIoControl(gpio, 0x8003201C, &pin, 4, nullptr, 0, nullptr, nullptr) &&
             GpioPinIoctl800(gpio, pin) && GpioPinIoctl802(gpio, pin);
    }
    CloseHandle(gpio);
    return ok;
}

BOOL CAspFM1388::StartUpCheck() {
    DWORD delay = 200;
    // At most three passes, waiting 200, 300 and 400 ms after the reset. Each pass writes table 0
    // and reads back up to five times, and the value read is what decides.
    for (int pass = 0; pass < 3; ++pass) {
        NKDbgPrintfW(u"[CAspFM1388::Initialize] ASP_Reset...");
        Reset();
        Sleep(delay);
        for (int read = 1; read <= 5; ++read) {
            NKDbgPrintfW(u"[CAspFM1388::Initialize] ASP_Init...\r\n");
            WriteTable(0);
            Sleep(20);
            // Starts at 0, and MemRead puts 0 for a half it cannot read, so such a read cannot
            // match 0x07FF07FF.
            DWORD value = 0;
            MemRead(kStartUpCheckAddress, &value);
            NKDbgPrintfW(u"[CAspFM1388::Initialize] read 0x180200ca = 0x%x, read_cnt=%d, ini_delay=%d\r\n",
                         value, read, delay);
            if (value == 0x07FF07FF) {
                NKDbgPrintfW(u"[CAspFM1388::Initialize] ASP_Init succeed, retry_cnt=%d\r\n", pass);
                return TRUE;
            }
        }
        Sleep(1000);
        delay = std::min<DWORD>(delay + 100, 1000);
    }
    return FALSE;
}

BOOL CAspFM1388::DownloadAll() {
    // The two sets are not mixed: with three paths supplied, all four files still come from the
    // built-in list.
    bool supplied =
        std::all_of(std::begin(m_bFirmwarePathSet), std::end(m_bFirmwarePathSet), [](bool b) { return b; });
    BOOL result = TRUE;
    for (int i = 0; i < kFirmwareCount; ++i) {
        BOOL ok = supplied ? ASP_DownloadFW(m_dwFirmwareAddress[i], m_strFirmwarePath[i].c_str())
                           : ASP_DownloadFW(kFirmwareAddresses[i], kFirmwarePaths[i]);
        result = result && ok;
    }
    return result;
}

BOOL CAspFM1388::FirmwareRuns() {
    DWORD value = 0;
    for (int read = 1; read <= 5; ++read) {
        MemRead(kFirmwareCheckAddress, &value);
        NKDbgPrintfW(u"[CAspFM1388::Initialize] read 0x5FFDFFE8 = 0x%x, read_cnt=%d\r\n", value, read);
        if (value == 0x8888)
            return TRUE;
        Sleep(20);
    }
    return FALSE;
}

BOOL CAspFM1388::Initialize(DWORD portHigh, DWORD portLow, int resetPin, DWORD i2cAddress, DWORD i2cClock,
                            DWORD spiClock) {
    DWORD start = GetTickCount();
    NKDbgPrintfW(u"[CAspFM1388::Initialize] start, CODEC_MCLK=%s\r\n", u"MCLK16000K_SLAVE_Kite1");
    if (!CAsp::Initialize(portHigh, portLow, resetPin, i2cAddress, i2cClock, spiClock)) {
        NKDbgPrintfW(u"[CAspFM1388::Initialize] FAILED!!!\r\n");
        return FALSE;
    }
    BOOL result = StartUpCheck();
    for (int attempt = 0; result && attempt < 3; ++attempt) {
        DownloadAll();
        WriteTable(3);
        // ChangeWorkMode returns at once for the current mode. Without this line a second attempt
        // would find 5 still set and leave the fresh download without its mode tables.
        m_iWorkMode = 0;
        ChangeWorkMode(5);
        result = FirmwareRuns();
        if (result) {
            NKDbgPrintfW(u"[CAspFM1388::Initialize] ASP_DownloadFW succeed, retry_cnt=%d\r\n", attempt);
            break;
        }
        Sleep(1000);
        // Attempts 0 and 1 set TRUE here only to let the loop go on; after attempt 2 it is FALSE,
        // which becomes the result of Initialize.
        result = attempt < 2;
    }
    NKDbgPrintfW(u"[CAspFM1388::Initialize] finish, bRet=%d, take %d ms\r\n", result, GetTickCount() - start);
    return result;
}

BOOL CAspFM1388::ChangeWorkMode(int mode) {
    if (mode == m_iWorkMode)
        return TRUE;
    DWORD start = GetTickCount();
    NKDbgPrintfW(u"##Asp::ChangeWorkMode = %d, current mode=%d\r\n", mode, m_iWorkMode);
    m_iWorkMode = mode;
    auto [first, second] = ModeSlots(mode);
    // The mode's two tables come from one source: if either slot is empty, the built-in pair is
    // used for both. For mode 2, slots 4 and 8 must therefore both be supplied.
    bool builtIn = m_tables[first].empty() || m_tables[second].empty();
    auto table = [&](int slot) { return builtIn ? Fm1388Tables::BuiltIn(slot) : m_tables[slot]; };
    // Tables 1 and 2 frame the mode's own pair, so mode 3 writes 1, 5, 9, 2. A failure is kept in
    // result but does not cut the sequence short.
    BOOL result = WriteTable(1);
    for (int slot : {first, second}) {
        std::vector<DWORD> t = table(slot);
        BOOL ok = Asp_WriteI2cDataBuff(t.data(), static_cast<DWORD>(t.size()));
        result = result && ok;
    }
    BOOL post = WriteTable(2);
    result = result && post;
    NKDbgPrintfW(u"##Asp::ChangeWorkMode = %d, take %dms, default=%d\r\n", mode, GetTickCount() - start,
                 builtIn);
    return result;
}
