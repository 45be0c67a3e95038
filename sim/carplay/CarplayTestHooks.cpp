// The stand-in's USB-role, test-mode, tester, H.264, address and iperf exports: the factory menu's side
// of the library.
#include <arpa/inet.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>

#include "carplayapi.h"
#include "CarplayPhone.h"
#include "CarplayRecord.h"

using namespace velmora::sim::carplay;

extern "C" int CarplayAPISwitchDevice(int port) {
    return Simple("CarplayAPISwitchDevice", {port});
}

extern "C" int CarplayAPISwitchHost(int port) {
    return Simple("CarplayAPISwitchHost", {port});
}

extern "C" int CarplayAPITestMode(int target) {
    return Simple("CarplayAPITestMode", {target});
}

extern "C" int CarplayAPISetTestMode(int port, int index) {
    return Simple("CarplayAPISetTestMode", {port, index});
}

// The tester's report: an 8-bit text in the caller's buffer.
extern "C" int CarplayAPIConnectTester(char* pData, int length) {
    Simple("CarplayAPIConnectTester", {length});
    if (!pData || length <= 0)
        return -1;
    std::snprintf(pData, static_cast<size_t>(length), "tester: link ok");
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
    std::string address = velmora::sim::CarplayPhone::Instance().SessionAddress();
    if (!pszBuffer || size <= 0 || address.empty())
        return -1;
    std::snprintf(pszBuffer, static_cast<size_t>(size), "%s", address.c_str());
    return 0;
}

extern "C" int CarplayAPIGetServerAddress(char* pszBuffer, int size) {
    Record("CarplayAPIGetServerAddress");
    if (!pszBuffer || size <= 0)
        return -1;
    std::snprintf(pszBuffer, static_cast<size_t>(size), "192.168.7.1");
    return 0;
}

extern "C" int CarplayAPIIperfStart(int argc, const WCHAR* const* argv, HANDLE* phIperf) {
    std::string line = "CarplayAPIIperfStart " + std::to_string(argc);
    for (int i = 1; argv && i < argc; ++i)
        line += " " + Wide(argv[i]);
    Record(line);
    static int next = 0x100;
    if (phIperf)
        *phIperf = reinterpret_cast<HANDLE>(static_cast<intptr_t>(++next));
    velmora::sim::CarplayPhone::Instance().OnIperfStart(argc);
    return 0;
}
