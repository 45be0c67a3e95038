// The stand-in's USB-role, test-mode, tester, H.264, address and iperf exports: the factory menu's side
// of the library. The tester's answer, the test mode's and the session's come from files of the root
// that `velmora-sim ROOT carplay tester|testmode|session` writes (CarplayTestSettings); iperf runs in
// the library itself (sim/iperf) over the loopback link.
#include <arpa/inet.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "carplayapi.h"
#include "CarplayIperfSink.h"
#include "CarplayPhone.h"
#include "CarplayRecord.h"
#include "CarplayTestSettings.h"
#include "sim/iperf/IperfEngine.h"

using namespace velmora::sim::carplay;

namespace {

// The session's peer: the root's session file wins over the simulated phone's.
std::string SessionAddress() {
    std::optional<std::string> kept = CarplayTestSettings::Session(Folder());
    return kept ? *kept : velmora::sim::CarplayPhone::Instance().SessionAddress();
}

} // namespace

extern "C" int CarplayAPISwitchDevice(int port) {
    return Simple("CarplayAPISwitchDevice", {port});
}

extern "C" int CarplayAPISwitchHost(int port) {
    return Simple("CarplayAPISwitchHost", {port});
}

extern "C" int CarplayAPITestMode(int target) {
    return Simple("CarplayAPITestMode", {target}, CarplayTestSettings::TestModeRefused(Folder()) ? -1 : 0);
}

extern "C" int CarplayAPISetTestMode(int port, int index) {
    return Simple("CarplayAPISetTestMode", {port, index});
}

// The tester's report: an 8-bit text in the caller's buffer, cut to fit with its NUL; or an error code.
// The check takes the time the settings give it, the caller waiting.
extern "C" int CarplayAPIConnectTester(char* pData, int length) {
    Simple("CarplayAPIConnectTester", {length});
    const CarplayTestSettings::Tester tester = CarplayTestSettings::ReadTester(Folder());
    if (tester.delayMs > 0)
        std::this_thread::sleep_for(std::chrono::milliseconds(tester.delayMs));
    if (tester.error != 0)
        return tester.error;
    if (!pData || length <= 0)
        return -1;
    const size_t n = std::min(tester.report.size(), static_cast<size_t>(length) - 1);
    std::memcpy(pData, tester.report.data(), n);
    pData[n] = 0;
    return 0;
}

extern "C" int CarplayAPIRestart() {
    return Simple("CarplayAPIRestart", {});
}

extern "C" int CarplayAPIStartH264Test(const char* pszAvccPath, const char* pszH264Path) {
    Record("CarplayAPIStartH264Test " + Text(pszAvccPath) + " " + Text(pszH264Path));
    return 0;
}

// Family 2 (IPv4) or 23 (IPv6) in the first 16-bit word, as the unit's sockets lay it out.
extern "C" int CarplayAPIStringToSockAddr(const char* pszText, void* pSockAddr, int size, int* pLength) {
    Record("CarplayAPIStringToSockAddr " + Text(pszText));
    if (!pszText || !pSockAddr || size < 28)
        return -1;
    unsigned char bytes[16];
    uint16_t family = 0;
    if (inet_pton(AF_INET, pszText, bytes) == 1)
        family = 2;
    else if (inet_pton(AF_INET6, pszText, bytes) == 1)
        family = 23;
    else
        return -1;
    std::memset(pSockAddr, 0, 28);
    std::memcpy(pSockAddr, &family, sizeof family);
    if (pLength)
        *pLength = family == 2 ? 16 : 28;
    return 0;
}

extern "C" int CarplayAPIGetSessionAddress(char* pszBuffer, int size) {
    Record("CarplayAPIGetSessionAddress");
    std::string address = SessionAddress();
    if (!pszBuffer || size <= 0 || address.empty())
        return -1;
    std::snprintf(pszBuffer, static_cast<size_t>(size), "%s", address.c_str());
    return 0;
}

// The unit's own end of the session's link, of the family of the phone's address; none without a session.
extern "C" int CarplayAPIGetServerAddress(char* pszBuffer, int size) {
    Record("CarplayAPIGetServerAddress");
    const std::string session = SessionAddress();
    if (!pszBuffer || size <= 0 || session.empty())
        return -1;
    std::snprintf(pszBuffer, static_cast<size_t>(size), "%s",
                  session.find(':') != std::string::npos ? "::1" : "127.0.0.1");
    return 0;
}

extern "C" int CarplayAPIIperfStart(int argc, const WCHAR* const* argv, HANDLE* phIperf) {
    std::string line = "CarplayAPIIperfStart " + std::to_string(argc);
    for (int i = 1; argv && i < argc; ++i)
        line += " " + Wide(argv[i]);
    Record(line);
    std::vector<std::string> words;
    for (int i = 1; argv && i < argc; ++i)
        words.push_back(Wide(argv[i]));
    const int handle = velmora::sim::iperf::IperfEngine::Instance().Start(
        words, {CarplayIperfSink::Output, CarplayIperfSink::Result});
    if (phIperf)
        *phIperf = handle ? reinterpret_cast<HANDLE>(static_cast<intptr_t>(handle)) : nullptr;
    velmora::sim::CarplayPhone::Instance().OnIperfStart(argc);
    return handle ? 0 : -1;
}
