// The factory menu's and the network-test panels' hooks: test mode, USB role, tester, restart, the
// H.264 test, the iperf servers and clients and the address they measure against.
#include <cstring>

#include "CarplayAdapter.h"
#include "ICarplayLibrary.h"

namespace {

constexpr int kTextLimit = 260;
constexpr WORD kFamilyIPv4 = 2;
constexpr WORD kFamilyIPv6 = 23;

// 8-bit text of at most 259 characters; false when a character does not fit or the text is too long.
bool Narrow(const WCHAR* text, char (&out)[kTextLimit]) {
    if (!text)
        return false;
    int i = 0;
    for (; text[i]; ++i) {
        // Index 259 is kept for the terminator. A character from 0x80 up fails the whole text, as
        // a replaced one would name another file or address.
        if (i >= kTextLimit - 1 || text[i] >= 0x80)
            return false;
        out[i] = static_cast<char>(text[i]);
    }
    out[i] = 0;
    return true;
}

} // namespace

// Asking for the current target succeeds without a library call. The target is recorded only on
// success, so a failed change can be tried again.
int CCarplayAdapter::EnterTestMode(int target) {
    if (target == m_nTestModeTarget)
        return 0;
    int result = ICarplayLibrary::Get().TestMode(target);
    if (result == 0)
        m_nTestModeTarget = target;
    return result;
}

int CCarplayAdapter::SetTestMode(int index) {
    return ICarplayLibrary::Get().SetTestMode(kUsbPort, index);
}

// A single try whose code goes back to the caller. Unlike SwitchRole it leaves m_bSwitchedToDevice
// alone, so Run does not count it as a switch to undo.
int CCarplayAdapter::SwitchUSBRole(BOOL bHost) {
    ICarplayLibrary& library = ICarplayLibrary::Get();
    return bHost ? library.SwitchHost(kUsbPort) : library.SwitchDevice(kUsbPort);
}

int CCarplayAdapter::ConnectTester(char* pData, int length) {
    return ICarplayLibrary::Get().ConnectTester(pData, length);
}

int CCarplayAdapter::Restart() {
    return ICarplayLibrary::Get().Restart();
}

// The member is kept as well because Init passes it to the library at start.
void CCarplayAdapter::SetLimitedUI(BOOL bLimited) {
    m_bLimitedUI = bLimited;
    ICarplayLibrary::Get().LimitedUI(bLimited);
}

int CCarplayAdapter::StartH264Test(const WCHAR* pszAvccPath, const WCHAR* pszH264Path) {
    char avcc[kTextLimit], h264[kTextLimit];
    // Both paths must be plain ASCII of at most 259 characters; otherwise -1 comes back and the
    // library is not called.
    if (!Narrow(pszAvccPath, avcc) || !Narrow(pszH264Path, h264))
        return -1;
    NKDbgPrintfW(u"APP:MSG:GUI:CarPlay: [CCarplayAdapter::StartH264Test]: avccpath=%s, h264path=%s\r\n",
                 pszAvccPath, pszH264Path);
    return ICarplayLibrary::Get().StartH264Test(avcc, h264);
}

std::u16string CCarplayAdapter::ModuleName() const {
    // The array has one element more than the limit passed, so a path cut at 260 characters still
    // ends in a zero.
    WCHAR name[kTextLimit + 1] = {};
    GetModuleFileName(nullptr, name, kTextLimit);
    return name;
}

void CCarplayAdapter::StartIperf(const std::vector<std::u16string>& args, HANDLE* phIperf) {
    // The arguments follow the layout of main's argv, where entry 0 is the program's name and
    // options start at 1.
    std::vector<std::u16string> all = {ModuleName()};
    all.insert(all.end(), args.begin(), args.end());
    // These pointers refer to the strings in the vector above, so it must be complete before this
    // loop and stay unchanged until the call returns.
    std::vector<const WCHAR*> argv;
    for (const std::u16string& arg : all)
        argv.push_back(arg.c_str());
    // A caller that wants no handle passes null; the library still gets a place to write one.
    HANDLE hUnkept = nullptr;
    ICarplayLibrary::Get().IperfStart(static_cast<int>(argv.size()), argv.data(),
                                      phIperf ? phIperf : &hUnkept);
}

// A server is started only while its handle is null, so repeated calls do not start a second one
// once the library has filled it in. The UDP server differs by -u and its own sizes.
void CCarplayAdapter::StartIperfServers() {
    if (!m_hIperfTCPServer)
        StartIperf({u"-V", u"-s", u"-l", u"128k", u"-w", u"128k", u"-i", u"1"}, &m_hIperfTCPServer);
    if (!m_hIperfUDPServer)
        StartIperf({u"-V", u"-s", u"-u", u"-l", u"1448", u"-w", u"256k", u"-i", u"1"}, &m_hIperfUDPServer);
}

void CCarplayAdapter::StartIperfTCPClient() {
    // The family comes from ParseTestAddress, which must have accepted the current address first;
    // after a failed parse it is 0 and nothing starts.
    if (m_wTestAddressFamily != kFamilyIPv4 && m_wTestAddressFamily != kFamilyIPv6)
        return;
    std::u16string address = m_testAddress.GetBuffer() ? m_testAddress.GetBuffer() : u"";
    std::vector<std::u16string> args = {u"-p", u"5001", u"-l", u"128k", u"-w", u"128k", u"-i", u"1.0"};
    // IPv6 needs -V, which iperf does not infer from the address after -c.
    if (m_wTestAddressFamily == kFamilyIPv6)
        args.push_back(u"-V");
    args.insert(args.end(), {u"-c", address, u"-t", u"10.0"});
    StartIperf(args, nullptr);
}

void CCarplayAdapter::StartIperfUDPClient(const WCHAR* pszBandwidth) {
    if (m_wTestAddressFamily != kFamilyIPv4 && m_wTestAddressFamily != kFamilyIPv6)
        return;
    std::u16string address = m_testAddress.GetBuffer() ? m_testAddress.GetBuffer() : u"";
    std::vector<std::u16string> args = {u"-p", u"5001", u"-l", u"1448", u"-w", u"128k", u"-i", u"1.0", u"-u"};
    if (m_wTestAddressFamily == kFamilyIPv6)
        args.push_back(u"-V");
    // The run lasts ten seconds at the bandwidth given with -b. A null bandwidth is replaced
    // because a string cannot be built from a null pointer.
    args.insert(args.end(), {u"-c", address, u"-t", u"10.0", u"-b", pszBandwidth ? pszBandwidth : u""});
    StartIperf(args, nullptr);
}

std::u16string CCarplayAdapter::GetIperfOutput() const {
    // The guard lives until the returned copy has been made, so the caller gets a whole text and
    // can use it without the lock.
    std::lock_guard<std::mutex> g(m_iperfMutex);
    return m_iperfOutput;
}

std::u16string CCarplayAdapter::GetIperfResult() const {
    std::lock_guard<std::mutex> g(m_iperfMutex);
    return m_iperfResult;
}

// Only the running output is dropped; m_iperfResult keeps its text.
void CCarplayAdapter::ClearIperfOutput() {
    std::lock_guard<std::mutex> g(m_iperfMutex);
    m_iperfOutput.clear();
}

void CCarplayAdapter::UpdateSessionAddress() {
    char text[kTextLimit] = {};
    // The flag is set before the query because a failure changes the address too, by clearing it;
    // ParseTestAddress must then drop its old verdict.
    m_bTestAddressChanged = TRUE;
    if (ICarplayLibrary::Get().GetSessionAddress(text, kTextLimit) != 0) {
        m_testAddress.SetText(nullptr);
        return;
    }
    text[kTextLimit - 1] = 0;
    std::u16string wide(text, text + std::strlen(text));
    // An empty answer is stored as no text, which ParseTestAddress rejects without asking the
    // library.
    m_testAddress.SetText(wide.empty() ? nullptr : wide.c_str());
}

int CCarplayAdapter::GetServerAddress(char* pszBuffer, int size) {
    return ICarplayLibrary::Get().GetServerAddress(pszBuffer, size);
}

void CCarplayAdapter::AppendTestAddressChar(WCHAR c) {
    const WCHAR text[2] = {c, 0};
    m_testAddress.Append(text);
    m_bTestAddressChanged = TRUE;
}

void CCarplayAdapter::EraseTestAddress(int n) {
    m_bTestAddressChanged = TRUE;
    if (!m_testAddress.GetBuffer())
        return;
    // Only a count between 1 and length minus 1 trims the tail. With 9 characters, 4 leaves 5,
    // while 9, 0 or a negative count clears the address.
    if (n > 0 && n < m_testAddress.GetLength())
        m_testAddress.DeleteTail(n);
    else
        m_testAddress.SetText(nullptr);
}

// The verdict is cached: until an edit sets m_bTestAddressChanged, repeated calls return the last
// result. Family and validity are reset first, so a rejected text cannot keep the family of the
// one before.
BOOL CCarplayAdapter::ParseTestAddress() {
    if (!m_bTestAddressChanged)
        return m_bTestAddressValid;
    m_bTestAddressChanged = FALSE;
    m_bTestAddressValid = FALSE;
    m_wTestAddressFamily = 0;
    char text[kTextLimit];
    if (!m_testAddress.GetBuffer() || !Narrow(m_testAddress.GetBuffer(), text))
        return FALSE;
    // 28 bytes hold an IPv6 socket address, the larger of the two kinds accepted here.
    BYTE address[28] = {};
    int length = sizeof(address);
    if (ICarplayLibrary::Get().StringToSockAddr(text, address, sizeof(address), &length) == 0) {
        // The family is the first two bytes, low byte first: 0x17, 0x00 gives 23, which is
        // kFamilyIPv6.
        m_wTestAddressFamily = static_cast<WORD>(address[0] | address[1] << 8);
        m_bTestAddressValid = TRUE;
    }
    return m_bTestAddressValid;
}
