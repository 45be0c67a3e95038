/*
 * Holds one six-byte address that controls can set, read and delete, and appends a line to a log
 * file for each such call that gets past its size check. Whether an address is held is a flag
 * apart from the bytes, and reading depends on the flag. The first open may clear it from a setup
 * file. The mutex is held through each control, log line included, so the log keeps the order of
 * the calls.
 */
#include "sim/drivers/CpdDriver.h"

#include <fstream>

#include "velmora/PrivateFolder.h"
#include "velmora/UnitPath.h"

namespace velmora::sim {
namespace {

std::string Format(const std::array<BYTE, 6>& mac) {
    static const char kDigits[] = "0123456789ABCDEF";
    std::string text;
    // The colon goes before every byte but the first, and each byte gives two digits, high half
    // first: 0x0A becomes "0A".
    for (BYTE b : mac) {
        if (!text.empty())
            text += ':';
        text += kDigits[b >> 4];
        text += kDigits[b & 15];
    }
    return text;
}

} // namespace

std::string CpdDriver::SetupPath(const std::string& root) {
    return root + "/.velmora/cpd-mac";
}

void CpdDriver::Record(const std::string& line) {
    std::string root = UnitPath::RootFolder();
    // Without a root folder there is nowhere to log, and the control itself goes on as usual.
    if (root.empty())
        return;
    std::string file = PrivateFolder::Ensure(root) + "/carplay-calls.log";
    std::ofstream(file, std::ios::app) << line << "\n";
    // The stream above is a temporary, so the line is written and the file closed before its
    // access is restricted.
    PrivateFolder::Restrict(file);
}

// Taken once, at the first open: the address the unit starts with.
void CpdDriver::TakeSetup() {
    if (m_bSetupTaken)
        return;
    // Set before the file is read, so a missing file is not tried again at later opens. Reset
    // leaves this flag alone, so the setup does not come back after it.
    m_bSetupTaken = true;
    std::string root = UnitPath::RootFolder();
    std::ifstream in(root.empty() ? std::string() : SetupPath(root));
    std::string word;
    // Only the word "none" has an effect; a missing file or another word leaves the flag
    // unchanged.
    if (in >> word && word == "none")
        m_bHeld = false;
}

void CpdDriver::Reset() {
    std::lock_guard<std::mutex> g(m_lock);
    m_mac = kTestMac;
    m_bHeld = true;
}

DWORD CpdDriver::Open(DWORD, DWORD) {
    std::lock_guard<std::mutex> g(m_lock);
    TakeSetup();
    return static_cast<DWORD>(++m_opens);
}

BOOL CpdDriver::Close(DWORD) {
    return TRUE;
}

BOOL CpdDriver::IoControl(DWORD, DWORD code, void* in, DWORD inSize, void* out, DWORD outSize,
                          DWORD* returned) {
    if (returned)
        *returned = 0;
    std::lock_guard<std::mutex> g(m_lock);
    switch (code) {
    case kSetMac:
        // Setting needs exactly six bytes, while reading accepts any buffer of at least six.
        if (!in || inSize != 6) {
            SetLastError(ERROR_INVALID_PARAMETER);
            return FALSE;
        }
        std::copy(static_cast<const BYTE*>(in), static_cast<const BYTE*>(in) + 6, m_mac.begin());
        m_bHeld = true;
        Record("CPD1 set " + Format(m_mac));
        return TRUE;
    case kGetMac:
        if (!out || outSize < 6) {
            SetLastError(ERROR_INVALID_PARAMETER);
            return FALSE;
        }
        // An address that is not held is an answer worth logging, unlike a buffer of the wrong
        // size, which leaves no line.
        if (!m_bHeld) {
            Record("CPD1 get none");
            SetLastError(ERROR_FILE_NOT_FOUND);
            return FALSE;
        }
        std::copy(m_mac.begin(), m_mac.end(), static_cast<BYTE*>(out));
        if (returned)
            *returned = 6;
        Record("CPD1 get " + Format(m_mac));
        return TRUE;
    case kDeleteMac:
        // The bytes stay in m_mac, but no read returns them until a set or Reset raises the flag
        // again. Deleting twice succeeds both times.
        m_bHeld = false;
        Record("CPD1 delete");
        return TRUE;
    default:
        SetLastError(ERROR_NOT_SUPPORTED);
        return FALSE;
    }
}

} // namespace velmora::sim
