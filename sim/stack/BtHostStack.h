// The simulated Bluetooth host stack behind the exported functions: one per process. It reaches the
// simulated phones over the phone socket and calls the adapter's callback tables on threads of its
// own: one for events, one for audio. It never pairs by itself: an SSP request waits for ssp_reply and
// fails after the bond's time-out; a PIN request is only reported. Profiles connect only to bonds.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "sim/bt/PhoneFrame.h"
#include "sim/bt/VCardDecoder.h"
#include "sim/stack/CallbackQueue.h"
#include "sim/stack/PhoneSocketClient.h"
#include "sim/stack/ScoWaveDevices.h"
#include "wrenbtsdk.h"

namespace velmora::sim {

class BtHostStack {
public:
    static constexpr uint32_t kConnectTimeoutMs = 10000;
    // kConnectTimeoutMs, or VELMORA_STACK_CONNECT_TIMEOUT_MS (tests that wait for time-outs).
    static uint32_t ConnectTimeoutMs();
    static const PhoneAddress kLocalAddress;
    static constexpr const char* kLocalName = "Velmora";

    static BtHostStack& Instance();

    BT_STATUS Init();
    BT_STATUS RegisterAdapter(const BtStackAdapterCallbacks* table);
    void RegisterA2dp(const BtStackA2dpCallbacks* table);
    void RegisterAvrcp(const BtStackAvrcpCallbacks* table);
    void RegisterHfp(const BtStackHfpCallbacks* table);
    void RegisterPbap(const BtStackPbapCallbacks* table);
    void RegisterSpp(const BtStackSppCallbacks* table);
    void RegisterAudio(const BtStackA2dpAudioCallbacks* a2dp, const BtStackHfpAudioCallbacks* hfp);
    BT_STATUS Enable();
    BT_STATUS Disable();
    BT_STATUS GetAdapterProperties();
    BT_STATUS SetAdapterProperty(const BtStackProperty* property);
    BT_STATUS StartDiscovery();
    BT_STATUS CancelDiscovery();
    BT_STATUS CreateBond(const BtStackAddr* address, int32_t timeoutMs);
    BT_STATUS SspReply(const BtStackAddr* address, int32_t accept);
    BT_STATUS GetPairedDevices();
    BT_STATUS RemovePairedDevice(int32_t index);
    BT_STATUS Connect(const std::string& profile, const BtStackAddr* address);
    BT_STATUS Disconnect(const std::string& profile, const BtStackAddr* address);
    // A command to the connected hands-free phone: "answer", "dial 123", "chld 2" ...
    BT_STATUS ToHandsFree(const std::string& line);
    // A command to the phone with AVRCP up that plays: "avrcp 1", "play-status".
    BT_STATUS ToAvrcp(const std::string& line);
    // The hands-free call-hold operation: 0 release the held or waiting call, 1 release the active
    // call and take the other, 2 hold the active call and take the other. Operation 1 with an index
    // into the call list (0 to 15, the call id less one) releases that call: "chld 1 <index + 1>";
    // with -1 it releases the active one. The other operations take no index.
    BT_STATUS CallHold(int32_t action, int32_t index);
    static constexpr int32_t kMaxCalls = 16;
    BT_STATUS StartPbapDownload(int32_t location, int32_t listType, int32_t maxEntries);
    BT_STATUS StopPbapDownload();
    BT_STATUS SppWrite(const BtStackAddr* address, const uint8_t* data, int32_t length);
    BT_STATUS SdkVersion(char* buffer, int32_t size);

    // Waits until the events posted so far have been delivered (tests).
    void Drain() { m_events.Drain(); }

private:
    struct PendingBond {
        uint64_t timer = 0;
        bool replied = false;   // ssp_reply accepted
        bool confirmed = false; // the phone's handset accepted
    };

    BtHostStack() = default;
    void EnsureLink();
    void OnFrame(const PhoneFrame& frame); // reader thread
    void OnControl(const PhoneAddress& phone, const std::string& line);
    void OnProfileAnswer(const PhoneAddress& phone, const std::string& verb, const std::string& profile);
    void OnPhoneConnect(const PhoneAddress& phone, const std::string& profile);
    void OnCalls(const std::string& list);
    void OnLinkLost(const PhoneAddress& phone);
    void OnPairingRequest(const PhoneAddress& phone, const std::string& what, const std::string& value);
    void OnBondAnswer(const PhoneAddress& phone, bool bonded, const std::string& name);
    void OnTrack(const std::string& fields);
    void OnPbapEnd(bool failed);
    void OnVCard(const PhoneFrame& frame);
    void StartPull(int32_t location, int32_t listType); // under m_mutex
    // Logs the skipped cards and hands the decoded ones to the adapter (event thread, no lock held).
    void DeliverPulled(const std::vector<VCardEntry>& cards, const std::vector<std::string>& broken,
                       int32_t location, int32_t type, int32_t count);
    void OnAudioFrame(const PhoneFrame& frame);
    // A stream that closes is the one its phone opened; a phone's A2DP link that goes down closes it.
    void OnStream(const PhoneAddress& phone, bool on);
    void ReportConnection(const std::string& profile, const PhoneAddress& phone, int32_t state);
    void FailBond(const PhoneAddress& phone);
    void Send(const PhoneAddress& phone, const std::string& line);
    void SendSco(const std::vector<uint8_t>& speech);

    std::mutex m_mutex;
    CallbackQueue m_events;
    CallbackQueue m_audio;
    PhoneSocketClient m_link;
    ScoWaveDevices m_sco;
    std::string m_linkPath;
    bool m_enabled = false;
    bool m_discovering = false;
    std::string m_localName = kLocalName;

    BtStackAdapterCallbacks m_adapter{};
    BtStackA2dpCallbacks m_a2dp{};
    BtStackAvrcpCallbacks m_avrcp{};
    BtStackHfpCallbacks m_hfp{};
    BtStackPbapCallbacks m_pbap{};
    BtStackSppCallbacks m_spp{};
    BtStackA2dpAudioCallbacks m_a2dpAudio{};
    BtStackHfpAudioCallbacks m_hfpAudio{};

    std::map<PhoneAddress, PendingBond> m_bonds;
    std::map<std::pair<PhoneAddress, std::string>, uint64_t> m_connecting;
    std::set<std::pair<PhoneAddress, std::string>> m_connected;
    // The phone whose A2DP stream is open.
    std::optional<PhoneAddress> m_streaming;
    PhoneAddress m_handsFree{};
    bool m_hasHandsFree = false;
    std::set<uint32_t> m_callIds; // of the last call list (event thread)
    // The PBAP pull in progress. Its cards arrive as a stream of vCard frames (a card larger than a
    // frame comes in pieces), decoded by one decoder from the pull's start to its end.
    int32_t m_pullLocation = 0, m_pullType = -1, m_pullCount = 0;
    std::unique_ptr<VCardDecoder> m_pullDecoder;
    std::vector<VCardEntry> m_pullCards;   // decoded, not yet delivered
    std::vector<std::string> m_pullBroken; // why cards were skipped, not yet logged
};

} // namespace velmora::sim
