// The CarPlay library stand-in: every call recorded as one line of ROOT/.velmora/carplay-calls.log
// ("CarplayAPIChangeAppState 0 0 1 Native map open"), in order, which `velmora-sim ROOT carplay records`
// lists. It answers "CarPlayAPI 0.2.16" unless ROOT/.velmora/carplay-version holds another text, keeps
// the init record, and calls back through it when the simulated phone (CarplayPhone) acts.
#include <arpa/inet.h>

#include <cstdio>
#include <cstring>
#include <fstream>
#include <mutex>
#include <sstream>
#include <string>

#include "carplayapi.h"
#include "CarplayPhone.h"
#include "velmora/PrivateFolder.h"
#include "velmora/UnitPath.h"

namespace {

constexpr const char* kVersion = "CarPlayAPI 0.2.16";

std::mutex g_recordLock;

std::string Folder() {
    std::string root = velmora::UnitPath::RootFolder();
    return root.empty() ? root : velmora::PrivateFolder::Ensure(root);
}

void Record(const std::string& line) {
    std::string folder = Folder();
    if (folder.empty())
        return;
    std::lock_guard<std::mutex> g(g_recordLock);
    std::string file = folder + "/carplay-calls.log";
    std::ofstream(file, std::ios::app) << line << "\n";
    velmora::PrivateFolder::Restrict(file);
}

std::string Text(const char* text) {
    return text ? text : "";
}

std::string Wide(const WCHAR* text) {
    std::string out;
    for (int i = 0; text && text[i]; ++i)
        out += text[i] < 0x80 ? static_cast<char>(text[i]) : '?';
    return out;
}

std::string Words(std::initializer_list<long long> words) {
    std::string out;
    for (long long w : words)
        out += " " + std::to_string(w);
    return out;
}

int Simple(const char* name, std::initializer_list<long long> words, int result = 0) {
    Record(name + Words(words));
    return result;
}

std::string VersionText() {
    std::string folder = Folder();
    std::ifstream in(folder.empty() ? std::string() : folder + "/carplay-version");
    std::string line;
    if (in && std::getline(in, line) && !line.empty())
        return line;
    return kVersion;
}

} // namespace

extern "C" int CarplayAPIGetVersion(char* pszBuffer, int size) {
    Record("CarplayAPIGetVersion");
    if (!pszBuffer || size <= 0)
        return -1;
    std::snprintf(pszBuffer, static_cast<size_t>(size), "%s", VersionText().c_str());
    return 0;
}

extern "C" int CarplayAPIInit(const CarPlayInitRecord* pRecord) {
    if (!pRecord) {
        Record("CarplayAPIInit null");
        return 0;
    }
    std::ostringstream line;
    line << "CarplayAPIInit " << Wide(pRecord->pszServiceProgram) << " " << Wide(pRecord->pszClientProgram)
         << " " << pRecord->screenWidthPx << "x" << pRecord->screenHeightPx << " " << pRecord->screenWidthMm
         << "x" << pRecord->screenHeightMm << "mm " << Text(pRecord->pszFirmwareVersion) << " "
         << Text(pRecord->pszModel) << " \"" << Wide(pRecord->pszName) << "\" label \""
         << Text(pRecord->pszIconLabel) << "\" flags 0x" << std::hex << int(pRecord->featureFlags);
    Record(line.str());
    return velmora::sim::CarplayPhone::Instance().Attach(*pRecord) ? 1 : 0;
}

extern "C" int CarplayAPIWaitServerInit(int timeoutMs, int* pState, int, int) {
    Record("CarplayAPIWaitServerInit" + Words({timeoutMs}));
    if (pState)
        *pState = 1;
    return 0;
}

extern "C" int CarplayAPILimitedUI(BOOL bLimited) {
    return Simple("CarplayAPILimitedUI", {bLimited});
}

extern "C" int CarplayAPISetNightMode(BOOL bNight) {
    return Simple("CarplayAPISetNightMode", {bNight});
}

extern "C" int CarplayAPIChangeResourceMode(int resource, int transfer, int n1, int n2, int n3, int n4) {
    Simple("CarplayAPIChangeResourceMode", {resource, transfer, n1, n2, n3, n4});
    velmora::sim::CarplayPhone::Instance().OnResourceChange(resource, transfer);
    return 0;
}

extern "C" int CarplayAPIChangeAppState(int nFirst, int nSecond, int nThird, const char* pszReason) {
    Record("CarplayAPIChangeAppState" + Words({nFirst, nSecond, nThird}) + " " + Text(pszReason));
    return 0;
}

extern "C" int CarplayAPIRequestUI(const char* pszUrl) {
    Record("CarplayAPIRequestUI \"" + Text(pszUrl) + "\"");
    velmora::sim::CarplayPhone::Instance().OnRequestUI();
    return 0;
}

extern "C" int CarplayAPIShowWindow(int show) {
    Simple("CarplayAPIShowWindow", {show});
    velmora::sim::CarplayPhone::Instance().OnShowWindow(show);
    return 0;
}

extern "C" int CarplayAPIRequestSiri(int action) {
    return Simple("CarplayAPIRequestSiri", {action});
}

extern "C" int CarplayAPIButtonKey(BYTE buttons) {
    char text[8];
    std::snprintf(text, sizeof text, "0x%02X", buttons);
    Record(std::string("CarplayAPIButtonKey ") + text);
    return 0;
}

extern "C" int CarplayAPIPhoneKey(DWORD keys) {
    char text[16];
    std::snprintf(text, sizeof text, "0x%08X", static_cast<unsigned>(keys));
    Record(std::string("CarplayAPIPhoneKey ") + text);
    return 0;
}

// Decoded: the gear, the sample count and each sample as seconds:speed.
extern "C" int CarplayAPISendPASCD(const CarPlayPASCD* pReport) {
    if (!pReport)
        return -1;
    std::ostringstream line;
    line << "CarplayAPISendPASCD gear " << pReport->gear << " samples " << pReport->count;
    for (uint32_t i = 0; i < pReport->count && i < 50; ++i) {
        char sample[48];
        std::snprintf(sample, sizeof sample, " %.3f:%.2f", pReport->samples[i].seconds,
                      pReport->samples[i].speed);
        line << sample;
    }
    Record(line.str());
    return 0;
}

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
