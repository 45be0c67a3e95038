// The CarPlay library stand-in: every call recorded as one line of ROOT/.velmora/carplay-calls.log
// ("CarplayAPIChangeAppState 0 0 1 Native map open"), in order, which `velmora-sim ROOT carplay records`
// lists. It answers "CarPlayAPI 0.2.16" unless ROOT/.velmora/carplay-version holds another text, keeps
// the init record, and calls back through it when the simulated phone (CarplayPhone) acts; the calls
// the phone would hear of go to it too.
#include <cstdio>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>

#include "carplayapi.h"
#include "CarplayIperfSink.h"
#include "CarplayPhone.h"
#include "CarplayRecord.h"

using namespace velmora::sim::carplay;
using velmora::sim::CarplayLinkCodec;
using velmora::sim::CarplayPhone;

namespace {

constexpr const char* kVersion = "CarPlayAPI 0.2.16";

// Reads the file anew on each call, so a changed version text takes effect without a restart. A
// missing folder, a missing file or an empty first line gives kVersion.
std::string VersionText() {
    std::string folder = Folder();
    std::ifstream in(folder.empty() ? std::string() : folder + "/carplay-version");
    std::string line;
    if (in && std::getline(in, line) && !line.empty())
        return line;
    return kVersion;
}

} // namespace

// The call is recorded even when its arguments are refused. A version longer than the buffer is
// cut, and snprintf still ends it with a zero: size 8 leaves "CarPlay".
extern "C" int CarplayAPIGetVersion(char* pszBuffer, int size) {
    Record("CarplayAPIGetVersion");
    if (!pszBuffer || size <= 0)
        return -1;
    std::snprintf(pszBuffer, static_cast<size_t>(size), "%s", VersionText().c_str());
    return 0;
}

// Returns 1 only for the call that attaches the record; a null record or a later call gives 0.
extern "C" int CarplayAPIInit(const CarPlayInitRecord* pRecord) {
    if (!pRecord) {
        Record("CarplayAPIInit null");
        return 0;
    }
    std::ostringstream line;
    // The flags come last because std::hex stays in force for every number after it. The int()
    // makes them print as a number even if the field is a byte type.
    line << "CarplayAPIInit " << Wide(pRecord->pszServiceProgram) << " " << Wide(pRecord->pszClientProgram)
         << " " << pRecord->screenWidthPx << "x" << pRecord->screenHeightPx << " " << pRecord->screenWidthMm
         << "x" << pRecord->screenHeightMm << "mm " << Text(pRecord->pszFirmwareVersion) << " "
         << Text(pRecord->pszModel) << " \"" << Wide(pRecord->pszName) << "\" label \""
         << Text(pRecord->pszIconLabel) << "\" flags 0x" << std::hex << int(pRecord->featureFlags);
    Record(line.str());
    // The iperf callbacks are stored before Attach, which starts the programs and the link thread,
    // so they are in place before the first message from the phone can arrive.
    CarplayIperfSink::Keep(*pRecord);
    return CarplayPhone::Instance().Attach(*pRecord) ? 1 : 0;
}

extern "C" int CarplayAPIWaitServerInit(int timeoutMs, int* pState, int, int) {
    Record("CarplayAPIWaitServerInit" + Words({timeoutMs}));
    // IsAttached is asked first so that a call without an earlier successful init fails at once;
    // WaitServer would otherwise wait out the timeout, or forever when it is negative.
    const bool up = CarplayPhone::Instance().IsAttached() && CarplayPhone::Instance().WaitServer(timeoutMs);
    // The two results run opposite ways: the state is 1 when the server is up, the return value is
    // 0. pState may be null.
    if (pState)
        *pState = up ? 1 : 0;
    return up ? 0 : -1;
}

extern "C" int CarplayAPILimitedUI(BOOL bLimited) {
    CarplayPhone::Instance().Tell("limited-ui", {std::to_string(bLimited)});
    return Simple("CarplayAPILimitedUI", {bLimited});
}

extern "C" int CarplayAPISetNightMode(BOOL bNight) {
    CarplayPhone::Instance().Tell("night", {std::to_string(bNight)});
    return Simple("CarplayAPISetNightMode", {bNight});
}

// The call is recorded before the phone hears of it, so whatever the phone does in answer comes
// later in the log.
extern "C" int CarplayAPIChangeResourceMode(int resource, int transfer, int n1, int n2, int n3, int n4) {
    Simple("CarplayAPIChangeResourceMode", {resource, transfer, n1, n2, n3, n4});
    CarplayPhone::Instance().OnResourceChange({resource, transfer, n1, n2, n3, n4});
    return 0;
}

extern "C" int CarplayAPIChangeAppState(int nFirst, int nSecond, int nThird, const char* pszReason) {
    Record("CarplayAPIChangeAppState" + Words({nFirst, nSecond, nThird}) + " " + Text(pszReason));
    // The reason is free text, so it travels as hex digits, which contain no space or line break;
    // the log keeps it readable.
    CarplayPhone::Instance().Tell("app-state",
                                  {std::to_string(nFirst), std::to_string(nSecond), std::to_string(nThird),
                                   CarplayLinkCodec::HexText(Text(pszReason))});
    return 0;
}

extern "C" int CarplayAPIRequestUI(const char* pszUrl) {
    Record("CarplayAPIRequestUI \"" + Text(pszUrl) + "\"");
    CarplayPhone::Instance().OnRequestUI();
    return 0;
}

extern "C" int CarplayAPIShowWindow(int show) {
    Simple("CarplayAPIShowWindow", {show});
    CarplayPhone::Instance().OnShowWindow(show);
    return 0;
}

extern "C" int CarplayAPIRequestSiri(int action) {
    CarplayPhone::Instance().Tell("siri", {std::to_string(action)});
    return Simple("CarplayAPIRequestSiri", {action});
}

// The phone gets the same text as the log: 5 becomes "0x05". The longest, "0xFF", takes five bytes
// with its ending zero.
extern "C" int CarplayAPIButtonKey(BYTE buttons) {
    char text[8];
    std::snprintf(text, sizeof text, "0x%02X", buttons);
    Record(std::string("CarplayAPIButtonKey ") + text);
    CarplayPhone::Instance().Tell("button", {text});
    return 0;
}

extern "C" int CarplayAPIPhoneKey(DWORD keys) {
    char text[16];
    // The cast matches %X, as DWORD need not be unsigned int on every platform.
    std::snprintf(text, sizeof text, "0x%08X", static_cast<unsigned>(keys));
    Record(std::string("CarplayAPIPhoneKey ") + text);
    CarplayPhone::Instance().Tell("phone-key", {text});
    return 0;
}

// Decoded: the gear, the sample count and each sample as seconds:speed.
extern "C" int CarplayAPISendPASCD(const CarPlayPASCD* pReport) {
    // A null report is refused before anything is recorded.
    if (!pReport)
        return -1;
    std::ostringstream line;
    line << "CarplayAPISendPASCD gear " << pReport->gear << " samples " << pReport->count;
    // At most 50 samples are listed, while the line and the message to the phone give the count as
    // reported. A sample at 1.5 seconds with speed 12 reads " 1.500:12.00".
    for (uint32_t i = 0; i < pReport->count && i < 50; ++i) {
        char sample[48];
        std::snprintf(sample, sizeof sample, " %.3f:%.2f", pReport->samples[i].seconds,
                      pReport->samples[i].speed);
        line << sample;
    }
    Record(line.str());
    // The phone hears only the gear and the count; the samples themselves go to the log alone.
    CarplayPhone::Instance().Tell("pascd", {std::string(1, pReport->gear), std::to_string(pReport->count)});
    return 0;
}
