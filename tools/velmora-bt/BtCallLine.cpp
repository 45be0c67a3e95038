/*
 * Turns one line of text into a pause, a wait or a call of a BT_ function. Run splits the line at
 * whitespace, handles sleep and wait itself and looks up other names in a table of lambdas, which
 * convert their words by position. BT_Init hands the adapter EventCallback, which passes each
 * event on to BtEventPrinter. A wait line then compares the printer's count for the id with
 * g_waited, the count that earlier waits have used up.
 */
#include "BtCallLine.h"

#include <chrono>
#include <functional>
#include <map>
#include <sstream>
#include <thread>
#include <vector>

#include "bluetooth/BtAdapter.h"
#include "BtEventPrinter.h"

namespace {

using Args = std::vector<std::string>;

// A missing word counts as 0, so trailing arguments can be left out. Base 0 lets the prefix
// choose: "0x10" gives 16, "010" gives 8. A word that is no number, or too large for int, makes
// stoi throw, which Run catches.
int Int(const Args& a, size_t i) {
    return i < a.size() ? std::stoi(a[i], nullptr, 0) : 0;
}

// Widens each byte to one UTF-16 unit without decoding. A missing word gives empty text, not a
// null pointer.
std::u16string Text(const Args& a, size_t i) {
    if (i >= a.size())
        return u"";
    return std::u16string(a[i].begin(), a[i].end()); // ASCII words: IDs, numbers, names
}

void EventCallback(DWORD id, int value, void* data, int length) {
    BtEventPrinter::Callback(id, value, data, length);
}

// Built on the first call and shared afterwards, so find and end in Run work on the same map. The
// temporary from Text lives until its BT_ call returns, so the pointer passed is valid only that
// long.
const std::map<std::string, std::function<int(const Args&)>>& Table() {
    static const std::map<std::string, std::function<int(const Args&)>> table = {
        {"BT_Init", [](const Args&) { return BT_Init(EventCallback, nullptr); }},
        {"BT_DeInit", [](const Args&) { return BT_DeInit(); }},
        {"BT_GetModuleInfo", [](const Args&) { return BT_GetModuleInfo(); }},
        {"BT_EnableDebugLog", [](const Args& a) { return BT_EnableDebugLog(Int(a, 0)); }},
        {"BT_LoadFactory", [](const Args&) { return BT_LoadFactory(); }},
        {"BT_InquiryDevice", [](const Args& a) { return BT_InquiryDevice(Int(a, 0)); }},
        {"BT_PairDevice", [](const Args& a) { return BT_PairDevice(Text(a, 0).c_str(), Int(a, 1)); }},
        {"BT_GetPairedDevices", [](const Args&) { return BT_GetPairedDevices(); }},
        {"BT_DeletePairedDevice", [](const Args& a) { return BT_DeletePairedDevice(Text(a, 0).c_str()); }},
        {"BT_GetLocalAdress", [](const Args&) { return BT_GetLocalAdress(); }},
        {"BT_SetModuleName", [](const Args& a) { return BT_SetModuleName(Text(a, 0).c_str()); }},
        {"BT_ConnectPairedDevice",
         [](const Args& a) { return BT_ConnectPairedDevice(Text(a, 0).c_str(), Int(a, 1), Int(a, 2)); }},
        {"BT_HFPConnect", [](const Args& a) { return BT_HFPConnect(Text(a, 0).c_str(), Int(a, 1)); }},
        {"BT_A2DPConnect", [](const Args& a) { return BT_A2DPConnect(Text(a, 0).c_str(), Int(a, 1)); }},
        {"BT_SppConnect", [](const Args& a) { return BT_SppConnect(Text(a, 0).c_str(), Int(a, 1)); }},
        {"BT_SppWrite",
         [](const Args& a) {
             // Sends the bytes of the first word as they are, so the data ends at the first space.
             // The local copy keeps the buffer alive during the call; no word means length 0.
             std::string bytes = a.empty() ? "" : a[0];
             return BT_SppWrite(reinterpret_cast<const BYTE*>(bytes.data()), static_cast<int>(bytes.size()));
         }},
        {"BT_Dial", [](const Args& a) { return BT_Dial(Text(a, 0).c_str()); }},
        {"BT_DTMF", [](const Args& a) { return BT_DTMF(a.empty() || a[0].empty() ? 0 : a[0][0]); }},
        {"BT_Answer", [](const Args&) { return BT_Answer(); }},
        {"BT_Hangup", [](const Args& a) { return BT_Hangup(Int(a, 0)); }},
        {"BT_DailLastCall", [](const Args&) { return BT_DailLastCall(); }},
        {"BT_MultiCallsControl", [](const Args& a) { return BT_MultiCallsControl(Int(a, 0)); }},
        {"BT_AudioTransfer", [](const Args& a) { return BT_AudioTransfer(Int(a, 0)); }},
        {"BT_MicControl", [](const Args& a) { return BT_MicControl(Int(a, 0)); }},
        {"BT_VoiceRecognition", [](const Args& a) { return BT_VoiceRecognition(Int(a, 0)); }},
        {"BT_DownloadPB", [](const Args& a) { return BT_DownloadPB(Int(a, 0)); }},
        {"BT_GetCallLog", [](const Args& a) { return BT_GetCallLog(Int(a, 0)); }},
        {"BT_MusicControl", [](const Args& a) { return BT_MusicControl(Int(a, 0)); }},
        {"BT_UpdatePlaybackInfo", [](const Args&) { return BT_UpdatePlaybackInfo(); }},
        {"BT_A2DPSoundControl", [](const Args& a) { return BT_A2DPSoundControl(Int(a, 0), Int(a, 1)); }},
        {"BT_SetIniSettingValue", [](const Args& a) { return BT_SetIniSettingValue(Int(a, 0), Int(a, 1)); }},
    };
    return table;
}

// Per event id, how many occurrences successful waits have used up. It has no lock, so Run must be
// called from one thread at a time.
std::map<unsigned long, unsigned> g_waited;

} // namespace

bool BtCallLine::Run(const std::string& line, std::string* message) {
    std::istringstream in(line);
    std::string name;
    // Blank lines and # lines succeed and leave the message untouched.
    if (!(in >> name) || name[0] == '#')
        return true;
    Args args;
    for (std::string word; in >> word;)
        args.push_back(word);
    // Covers the number conversions of sleep, wait and the table's calls alike.
    try {
        if (name == "sleep") {
            std::this_thread::sleep_for(std::chrono::milliseconds(Int(args, 0)));
            return true;
        }
        if (name == "wait") {
            const DWORD id = static_cast<DWORD>(Int(args, 0));
            const int timeout = args.size() > 1 ? Int(args, 1) : 60000;
            // An event that came before this line still counts if no earlier wait used it. After a
            // timeout g_waited stays as it was, so a late event satisfies the next wait for that
            // id.
            if (!BtEventPrinter::WaitFor(id, g_waited[id], timeout)) {
                *message = "no event " + std::to_string(id) + " within " + std::to_string(timeout) + " ms";
                return false;
            }
            // Goes up by one, not to the current count: after three quick events of one id, three
            // waits pass at once and the fourth blocks.
            ++g_waited[id];
            return true;
        }
        auto it = Table().find(name);
        if (it == Table().end()) {
            *message = "unknown function " + name;
            return false;
        }
        *message = name + " -> " + std::to_string(it->second(args));
        // The function's result is reported, not judged: an error code still returns true here.
        return true;
    } catch (const std::exception&) {
        *message = "bad arguments: " + line;
        return false;
    }
}
