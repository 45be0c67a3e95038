// The phone's messages turned into the init record's callbacks, on the link's thread. A message the
// library does not know, or one with words missing or malformed, is logged and changes nothing.
#include <charconv>
#include <cstdlib>
#include <thread>

#include "CarplayPhone.h"
#include "CarplayRecord.h"

namespace velmora::sim {

namespace {

using Codec = CarplayLinkCodec;

// Succeeds only for exactly one word that is a whole 32-bit decimal integer; otherwise *value
// keeps what it had.
bool One(const CarplayLinkMessage& m, int* value) {
    auto w = Codec::Ints(m.words, 1);
    if (w)
        *value = (*w)[0];
    return w.has_value();
}

// The whole word must be digits: from_chars takes no sign or leading space for an unsigned type,
// and the end check turns away "12x", though *value then already holds 12. A number too big for a
// DWORD fails as well.
bool Unsigned(const std::string& word, DWORD* value) {
    auto [end, error] = std::from_chars(word.data(), word.data() + word.size(), *value);
    return error == std::errc() && end == word.data() + word.size();
}

// Widens byte by byte, one UTF-16 unit each, with no UTF-8 decoding; ASCII text comes across
// unchanged.
std::u16string WideOf(const std::string& text) {
    return std::u16string(text.begin(), text.end());
}

} // namespace

// Tries the three groups in turn and stops at the first that takes the message. A known verb whose
// callback is null in the record is in general refused by its group too, so it ends up in the log
// like an unknown one.
void CarplayPhone::Dispatch(const CarplayLinkMessage& m) {
    const CarPlayInitRecord& r = m_record;
    // The plugged flag follows the message even when the record has no connect callback. The
    // guard's scope ends here, so m_lock is free again before a callback runs.
    if (m.verb == "connect" && m.words.size() == 1) {
        std::lock_guard<std::mutex> g(m_lock);
        m_bPlugged = m.words[0] == "1";
    }
    if (DispatchState(m, r) || DispatchNotice(m, r) || DispatchQuestion(m, r))
        return;
    std::string line = "CarplayAPI ignored from the phone: " + m.verb;
    for (const std::string& w : m.words)
        line += " " + w;
    carplay::Record(line);
}

// Each branch needs the verb, well-formed words and a callback together; if one is lacking the
// chain runs on to the final false, and Dispatch goes on to the next group.
bool CarplayPhone::DispatchState(const CarplayLinkMessage& m, const CarPlayInitRecord& r) {
    int v = 0;
    if (m.verb == "connect" && One(m, &v) && r.pfnConnectState)
        r.pfnConnectState(r.pConnectStateContext, v);
    else if (m.verb == "iap2" && One(m, &v) && r.pfnIAP2ConnectState)
        r.pfnIAP2ConnectState(r.pIAP2ConnectStateContext, v);
    else if (m.verb == "control" && One(m, &v) && r.pfnControlStatus)
        r.pfnControlStatus(r.pControlStatusContext, v);
    else if (auto s = Codec::Ints(m.words, 3); m.verb == "streams" && s && r.pfnStreamStates)
        r.pfnStreamStates(r.pStreamStatesContext, (*s)[0], (*s)[1], (*s)[2]);
    else if (auto w = Codec::Ints(m.words, 6); m.verb == "modes" && w && r.pfnModesChanged)
        r.pfnModesChanged(r.pModesChangedContext, w->data());
    else if (m.verb == "phone-audio" && One(m, &v) && r.pfnPhoneAudioFormat)
        r.pfnPhoneAudioFormat(r.pPhoneAudioFormatContext, v);
    else if (m.verb == "siri-audio" && One(m, &v) && r.pfnSiriAudioFormat)
        r.pfnSiriAudioFormat(r.pSiriAudioFormatContext, v);
    else if (m.verb == "call-status" && One(m, &v) && r.pfnPhoneCallStatus)
        r.pfnPhoneCallStatus(r.pPhoneCallStatusContext, v);
    else
        return false;
    return true;
}

bool CarplayPhone::DispatchNotice(const CarplayLinkMessage& m, const CarPlayInitRecord& r) {
    const bool one = m.words.size() == 1;
    // Decoded up front for the branches that carry hex. A single word that is not hex, such as the
    // "0.5" of a duck, just gives nullopt here and does no harm. Callbacks that get a bare pointer
    // cannot check its length, hence the tests for six bytes and for at least one below.
    auto bytes = one ? Codec::Unhex(m.words[0]) : std::nullopt;
    char* end = nullptr;
    DWORD low = 0, high = 0;
    if (m.verb == "native-ui" && m.words.empty() && r.pfnNativeUIRequest)
        r.pfnNativeUIRequest(r.pNativeUIRequestContext);
    else if (m.verb == "duck" && one && r.pfnDuckStatus) {
        // strtod stops at the first character it cannot use, so anything but the NUL there means
        // trailing junk, as in "0.5x". The level's range is not checked on this side.
        const double level = std::strtod(m.words[0].c_str(), &end);
        if (*end != 0)
            return false;
        r.pfnDuckStatus(r.pDuckStatusContext, 0.0, level);
    } else if (m.verb == "unduck" && m.words.empty() && r.pfnUnduck)
        r.pfnUnduck(r.pUnduckContext);
    else if (m.verb == "disable-bt" && bytes && bytes->size() == 6 && r.pfnDisableBluetooth)
        r.pfnDisableBluetooth(r.pDisableBluetoothContext, bytes->data());
    else if (m.verb == "vehicle-start" && bytes && !bytes->empty() && r.pfnStartVehicleData)
        r.pfnStartVehicleData(r.pStartVehicleDataContext, bytes->data());
    else if (m.verb == "vehicle-stop" && m.words.empty() && r.pfnStopVehicleData)
        r.pfnStopVehicleData(r.pStopVehicleDataContext);
    else if (m.verb == "time" && m.words.size() == 2 && Unsigned(m.words[0], &low) &&
             Unsigned(m.words[1], &high) && r.pfnSetTimeFromPhone)
        r.pfnSetTimeFromPhone(r.pSetTimeFromPhoneContext, low, high);
    else if (m.verb == "uuid" && bytes && r.pfnDeviceUUIDUpdate)
        r.pfnDeviceUUIDUpdate(r.pDeviceUUIDUpdateContext, std::string(bytes->begin(), bytes->end()).c_str());
    else if ((m.verb == "iperf-line" || m.verb == "iperf-result") && bytes) {
        // Kept in a local so that the pointer given to the callback stays valid for the whole
        // call, but no longer.
        const std::u16string text = WideOf(std::string(bytes->begin(), bytes->end()));
        // Unlike the other notices, an iperf text without a callback still counts as handled and
        // is not logged as ignored.
        auto proc = m.verb == "iperf-line" ? r.pfnIperfOutput : r.pfnIperfResult;
        if (proc)
            proc(m.verb == "iperf-line" ? r.pIperfOutputContext : r.pIperfResultContext, text.c_str());
    } else if (m.verb == "set-mac" && bytes && r.pfnSetMAC) {
        // The phone gets an answer only if there is a callback to ask; any non-zero BOOL becomes
        // "1".
        const BOOL ok = r.pfnSetMAC(r.pSetMACContext, bytes->data(), static_cast<int>(bytes->size()));
        Tell("set-mac-result", {ok ? "1" : "0"});
    } else
        return false;
    return true;
}

bool CarplayPhone::DispatchQuestion(const CarplayLinkMessage& m, const CarPlayInitRecord& r) {
    if (m.verb == "auth" && m.words.size() == 1) {
        // On a thread that ends at once: what the coprocessor's signing keeps per thread goes with it,
        // not at the process's end, after the crypto library has already been cleaned up.
        std::thread check([&] { Authenticate(m.words[0], r); });
        // Waiting here keeps the references captured by the thread valid and holds back the link's
        // next message until the check is over.
        check.join();
        return true;
    }
    if (m.verb != "ask" || m.words.size() != 1)
        return false;
    const std::string& what = m.words[0];
    if (what == "initial-modes" && r.pfnGetInitialModes) {
        // Zeroed first, so entries the callback leaves alone go out as 0; the reply has eleven
        // words in any case.
        int32_t modes[11] = {};
        r.pfnGetInitialModes(r.pGetInitialModesContext, modes);
        std::vector<std::string> words;
        for (int32_t w : modes)
            words.push_back(std::to_string(w));
        Tell("initial-modes", words);
    } else if (what == "drive-side" && r.pfnGetDriveSide) {
        int side = 0;
        r.pfnGetDriveSide(r.pGetDriveSideContext, &side);
        Tell("drive-side", {std::to_string(side)});
    } else if (what == "bt-ids" && r.pfnGetBluetoothIDs) {
        // Room for eight addresses of six bytes. The callback is told the capacity, and the loop
        // below also stops at eight, so a reported count of 10 sends 8 words of twelve hex digits.
        BYTE ids[8][6] = {};
        int count = 0;
        r.pfnGetBluetoothIDs(r.pGetBluetoothIDsContext, ids, 8, &count);
        std::vector<std::string> words;
        for (int i = 0; i < count && i < 8; ++i)
            words.push_back(Codec::Hex({ids[i], ids[i] + 6}));
        // With no address the reply carries a single "-", the same mark the codec uses for no
        // bytes.
        Tell("bt-ids", words.empty() ? std::vector<std::string>{"-"} : words);
    } else {
        // No reply goes back for an unknown question or a missing callback; Dispatch logs it.
        return false;
    }
    return true;
}

} // namespace velmora::sim
