/*
 * Turns the stack's API calls into text lines for the phones on one socket, and reports back
 * through the adapter's callbacks. State is shared under m_mutex; callback pointers are copied
 * under it but called later from the event queue, without this lock. A success return therefore
 * means that a request was taken, and its outcome follows as a callback. Connect and CreateBond
 * also start a timer that reports failure when no answer comes.
 */
#include "sim/stack/BtHostStack.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "sim/frame/SimPaths.h"
#include "sim/stack/BondStore.h"
#include "velmora/PlatformConfig.h"

namespace velmora::sim {

const PhoneAddress BtHostStack::kLocalAddress{0x13, 0x71, 0xDA, 0x7D, 0x1A, 0x00};

namespace {

PhoneAddress ToPhone(const BtStackAddr* address) {
    // A null address gives six zero bytes.
    PhoneAddress out{};
    if (address)
        std::memcpy(out.data(), address->address, 6);
    return out;
}

} // namespace

BtHostStack& BtHostStack::Instance() {
    static BtHostStack* stack = new BtHostStack(); // lives as long as the process: the library stays loaded
    return *stack;
}

BT_STATUS BtHostStack::Init() {
    // Capturing this is sound because Instance never destroys the stack.
    m_sco.Register([this](const std::vector<uint8_t>& speech) { SendSco(speech); });
    return BT_STATUS_SUCCESS;
}

// The table is copied, so the caller needn't keep its own. Null is an error here, while the other
// Register methods ignore it and keep the callbacks they had.
BT_STATUS BtHostStack::RegisterAdapter(const BtStackAdapterCallbacks* table) {
    if (!table)
        return BT_STATUS_PARM_INVALID;
    std::lock_guard<std::mutex> lock(m_mutex);
    m_adapter = *table;
    return BT_STATUS_SUCCESS;
}

void BtHostStack::RegisterA2dp(const BtStackA2dpCallbacks* table) {
    std::lock_guard<std::mutex> lock(m_mutex);
    if (table)
        m_a2dp = *table;
}

void BtHostStack::RegisterAvrcp(const BtStackAvrcpCallbacks* table) {
    std::lock_guard<std::mutex> lock(m_mutex);
    if (table)
        m_avrcp = *table;
}

void BtHostStack::RegisterHfp(const BtStackHfpCallbacks* table) {
    std::lock_guard<std::mutex> lock(m_mutex);
    if (table)
        m_hfp = *table;
}

void BtHostStack::RegisterPbap(const BtStackPbapCallbacks* table) {
    std::lock_guard<std::mutex> lock(m_mutex);
    if (table)
        m_pbap = *table;
}

void BtHostStack::RegisterSpp(const BtStackSppCallbacks* table) {
    std::lock_guard<std::mutex> lock(m_mutex);
    if (table)
        m_spp = *table;
}

void BtHostStack::RegisterAudio(const BtStackA2dpAudioCallbacks* a2dp, const BtStackHfpAudioCallbacks* hfp) {
    std::lock_guard<std::mutex> lock(m_mutex);
    if (a2dp)
        m_a2dpAudio = *a2dp;
    if (hfp)
        m_hfpAudio = *hfp;
}

// Enable calls this with m_mutex held. A live link is kept unless the configured root, and with it
// the socket path, has changed. The result of Connect isn't checked: with no link, Send drops its
// lines and StartDiscovery ends at once.
void BtHostStack::EnsureLink() {
    const std::string path = SimPaths::PhoneSocket(Config().root);
    if (m_link.IsConnected() && path == m_linkPath)
        return;
    m_link.Close();
    m_linkPath = path;
    // Without the simulator (--no-sim) no phone is in range.
    m_link.Connect(path, [this](const PhoneFrame& f) { OnFrame(f); });
}

BT_STATUS BtHostStack::Enable() {
    std::lock_guard<std::mutex> lock(m_mutex);
    EnsureLink();
    m_enabled = true;
    // The pointer is copied now, so a table registered later doesn't change who hears of this
    // event.
    auto cb = m_adapter.adapterStateChanged;
    m_events.Post([cb] {
        if (cb)
            cb(1, 0);
    });
    return BT_STATUS_SUCCESS;
}

BT_STATUS BtHostStack::Disable() {
    std::lock_guard<std::mutex> lock(m_mutex);
    // The socket stays open, and a later Enable on the same path uses it again.
    m_enabled = false;
    auto cb = m_adapter.adapterStateChanged;
    m_events.Post([cb] {
        if (cb)
            cb(0, 0);
    });
    return BT_STATUS_SUCCESS;
}

BT_STATUS BtHostStack::GetAdapterProperties() {
    std::lock_guard<std::mutex> lock(m_mutex);
    auto cb = m_adapter.adapterProperties;
    // The callback gets a pointer into this copy, which a SetAdapterProperty in the meantime can't
    // change.
    std::string name = m_localName;
    m_events.Post([cb, name] {
        if (!cb)
            return;
        // Each property goes out in a callback of its own: type 1 is the name with its length,
        // type 2 the six address bytes.
        BtStackProperty p{1, static_cast<uint32_t>(name.size()), name.c_str()};
        cb(0, 1, &p);
        BtStackProperty a{2, 6, kLocalAddress.data()};
        cb(0, 1, &a);
    });
    return BT_STATUS_SUCCESS;
}

BT_STATUS BtHostStack::SetAdapterProperty(const BtStackProperty* property) {
    if (!property || property->type != 1 || !property->value)
        return BT_STATUS_PARM_INVALID;
    std::lock_guard<std::mutex> lock(m_mutex);
    // The name ends at the first NUL or at length, whichever comes first, so the value needs no
    // terminator: "Car" and a NUL in a field of 8 gives "Car".
    m_localName.assign(static_cast<const char*>(property->value),
                       strnlen(static_cast<const char*>(property->value), property->length));
    return BT_STATUS_SUCCESS;
}

BT_STATUS BtHostStack::StartDiscovery() {
    std::lock_guard<std::mutex> lock(m_mutex);
    if (!m_enabled)
        return BT_STATUS_NOT_READY;
    m_discovering = true;
    auto cb = m_adapter.discoveryStateChanged;
    m_events.Post([cb] {
        if (cb)
            cb(1);
    });
    // With no phone to ask, the adapter still hears a start (1) and then a stop (0), and the call
    // succeeds.
    if (!m_link.IsConnected() || !m_link.Send(PhoneFrame::Text(PhoneFrameKind::Control, {}, "inquiry"))) {
        m_discovering = false;
        m_events.Post([cb] {
            if (cb)
                cb(0);
        });
    }
    return BT_STATUS_SUCCESS;
}

BT_STATUS BtHostStack::CancelDiscovery() {
    std::lock_guard<std::mutex> lock(m_mutex);
    // Nothing is running, so there is no callback, and the call still succeeds.
    if (!m_discovering)
        return BT_STATUS_SUCCESS;
    m_discovering = false;
    auto cb = m_adapter.discoveryStateChanged;
    m_events.Post([cb] {
        if (cb)
            cb(0);
    });
    return BT_STATUS_SUCCESS;
}

BT_STATUS BtHostStack::CreateBond(const BtStackAddr* address, int32_t timeoutMs) {
    if (!address)
        return BT_STATUS_PARM_INVALID;
    const PhoneAddress phone = ToPhone(address);
    std::lock_guard<std::mutex> lock(m_mutex);
    PendingBond& bond = m_bonds[phone];
    // A repeated request replaces the pending one. Its old timer must go first, or it would fail
    // the new attempt too early.
    m_events.Cancel(bond.timer);
    bond = PendingBond{};
    // A timeout of zero or less becomes 30 seconds.
    bond.timer = m_events.PostAfter(timeoutMs > 0 ? static_cast<uint32_t>(timeoutMs) : 30000,
                                    [this, phone] { FailBond(phone); });
    auto cb = m_adapter.bondStateChanged;
    m_events.Post([cb, phone] {
        BtStackAddr a;
        std::memcpy(a.address, phone.data(), 6);
        if (cb)
            cb(0, &a, 1);
    });
    Send(phone, "bond");
    return BT_STATUS_SUCCESS;
}

BT_STATUS BtHostStack::SspReply(const BtStackAddr* address, int32_t accept) {
    if (!address)
        return BT_STATUS_PARM_INVALID;
    const PhoneAddress phone = ToPhone(address);
    std::lock_guard<std::mutex> lock(m_mutex);
    // A reply counts only while a bond with this phone is pending.
    auto it = m_bonds.find(phone);
    if (it == m_bonds.end())
        return BT_STATUS_FAIL;
    Send(phone, accept ? "ssp-reply 1" : "ssp-reply 0");
    if (!accept) {
        // A refusal ends the way a time-out does, through FailBond on the event queue, but without
        // the wait.
        m_events.Post([this, phone] { FailBond(phone); });
        return BT_STATUS_SUCCESS;
    }
    // Accepting only marks the entry; the bond stays pending and its timer keeps running.
    it->second.replied = true;
    return BT_STATUS_SUCCESS;
}

BT_STATUS BtHostStack::GetPairedDevices() {
    std::lock_guard<std::mutex> lock(m_mutex);
    auto cb = m_adapter.pairedDevice;
    m_events.Post([cb] {
        // The file is read when the event runs, not when the call is made. The index reported is
        // the position in this list, the same one RemovePairedDevice takes.
        auto bonds = BondStore::Load();
        for (size_t i = 0; i < bonds.size() && cb; ++i) {
            BtStackAddr a;
            std::memcpy(a.address, bonds[i].address.data(), 6);
            cb(static_cast<int32_t>(i), 0x5A020C, &a, bonds[i].name.c_str());
        }
    });
    return BT_STATUS_SUCCESS;
}

BT_STATUS BtHostStack::RemovePairedDevice(int32_t index) {
    // The list is loaded before the removal because the address is still needed for "unbond"
    // afterwards. Removing index 0 makes the former 1 the new 0, so a caller must list the devices
    // again before it removes another.
    auto bonds = BondStore::Load();
    if (index < 0 || static_cast<size_t>(index) >= bonds.size())
        return BT_STATUS_PARM_INVALID;
    BondStore::RemoveAt(static_cast<size_t>(index));
    std::lock_guard<std::mutex> lock(m_mutex);
    Send(bonds[static_cast<size_t>(index)].address, "unbond");
    return BT_STATUS_SUCCESS;
}

uint32_t BtHostStack::ConnectTimeoutMs() {
    const char* text = std::getenv("VELMORA_STACK_CONNECT_TIMEOUT_MS");
    const long ms = text ? std::strtol(text, nullptr, 10) : 0;
    // Only 1 to 600000 is accepted: "2000" gives 2000, while "0", "abc" and "700000" give the
    // default of 10000.
    return ms > 0 && ms <= 600000 ? static_cast<uint32_t>(ms) : kConnectTimeoutMs;
}

BT_STATUS BtHostStack::Connect(const std::string& profile, const BtStackAddr* address) {
    if (!address)
        return BT_STATUS_PARM_INVALID;
    const PhoneAddress phone = ToPhone(address);
    std::lock_guard<std::mutex> lock(m_mutex);
    // A phone without a bond isn't asked at all: the call succeeds and state 0 follows as a
    // callback.
    if (!BondStore::IsBonded(phone)) {
        m_events.Post([this, profile, phone] { ReportConnection(profile, phone, 0); });
        return BT_STATUS_SUCCESS;
    }
    // The key pairs phone and profile, so one phone's profiles connect independently, and only a
    // second attempt at the same pair is busy.
    auto key = std::make_pair(phone, profile);
    if (m_connecting.count(key))
        return BT_STATUS_BUSY;
    if (m_connected.count(key)) { // already up: say so again, without asking the phone
        m_events.Post([this, profile, phone] { ReportConnection(profile, phone, 1); });
        return BT_STATUS_SUCCESS;
    }
    // An attempt that gets no answer has failed (0); a time-out (3) is a link that was up and is lost.
    m_connecting[key] = m_events.PostAfter(ConnectTimeoutMs(), [this, key] {
        {
            // Connect holds m_mutex until it returns, so even an early timer finds its entry
            // stored. If the entry has gone by now, the attempt was already settled and nothing is
            // reported. The block releases the lock before ReportConnection runs.
            std::lock_guard<std::mutex> lock(m_mutex);
            if (!m_connecting.erase(key))
                return;
        }
        ReportConnection(key.second, key.first, 0);
    });
    Send(phone, "connect " + profile);
    return BT_STATUS_SUCCESS;
}

BT_STATUS BtHostStack::Disconnect(const std::string& profile, const BtStackAddr* address) {
    if (!address)
        return BT_STATUS_PARM_INVALID;
    const PhoneAddress phone = ToPhone(address);
    std::lock_guard<std::mutex> lock(m_mutex);
    // The phone is told in any case, but state 0 is reported only if the profile was up. It counts
    // as down at once, without waiting for an answer.
    Send(phone, "disconnect " + profile);
    if (m_connected.erase({phone, profile}))
        m_events.Post([this, profile, phone] { ReportConnection(profile, phone, 0); });
    return BT_STATUS_SUCCESS;
}

BT_STATUS BtHostStack::ToHandsFree(const std::string& line) {
    std::lock_guard<std::mutex> lock(m_mutex);
    if (!m_hasHandsFree || !m_connected.count({m_handsFree, "hfp"}))
        return BT_STATUS_NOT_READY;
    Send(m_handsFree, line);
    return BT_STATUS_SUCCESS;
}

BT_STATUS BtHostStack::CallHold(int32_t action, int32_t index) {
    // These two ignore the index.
    if (action == 0 || action == 2)
        return ToHandsFree("chld " + std::to_string(action));
    if (action != 1 || index < -1 || index >= kMaxCalls)
        return BT_STATUS_PARM_INVALID;
    // The phone counts calls from 1: index 2 sends "chld 1 3" and -1 sends plain "chld 1", while
    // -2 and 16 were refused above.
    return ToHandsFree(index < 0 ? "chld 1" : "chld 1 " + std::to_string(index + 1));
}

BT_STATUS BtHostStack::StartPbapDownload(int32_t location, int32_t listType, int32_t maxEntries) {
    std::lock_guard<std::mutex> lock(m_mutex);
    if (!m_hasHandsFree || !m_connected.count({m_handsFree, "pbap"}))
        return BT_STATUS_NOT_READY;
    // The pull is set up before the request goes out, so it is ready for the first cards.
    // StartPull expects m_mutex to be held. The line to the phone carries only the type and the
    // limit, as in "pbap-pull 2 100".
    StartPull(location, listType);
    Send(m_handsFree, "pbap-pull " + std::to_string(listType) + " " + std::to_string(maxEntries));
    return BT_STATUS_SUCCESS;
}

BT_STATUS BtHostStack::StopPbapDownload() {
    std::lock_guard<std::mutex> lock(m_mutex);
    // A type of -1 means that no pull is running.
    if (m_pullType < 0)
        return BT_STATUS_SUCCESS;
    m_pullType = -1;
    m_pullDecoder.reset();
    if (m_hasHandsFree)
        Send(m_handsFree, "pbap-stop");
    return BT_STATUS_SUCCESS;
}

BT_STATUS BtHostStack::SppWrite(const BtStackAddr* address, const uint8_t* data, int32_t length) {
    // The sign is tested before the cast, which would turn a negative length into a huge one. A
    // write becomes a single frame: longer data is refused, not split, and zero bytes are allowed.
    if (!address || !data || length < 0 || static_cast<size_t>(length) > PhoneFrame::kMaxPayload)
        return BT_STATUS_PARM_INVALID;
    const PhoneAddress phone = ToPhone(address);
    std::lock_guard<std::mutex> lock(m_mutex);
    if (!m_connected.count({phone, "spp"}))
        return BT_STATUS_NOT_READY;
    PhoneFrame frame;
    frame.kind = PhoneFrameKind::SppData;
    frame.address = phone;
    frame.payload.assign(data, data + length);
    return m_link.Send(frame) ? BT_STATUS_SUCCESS : BT_STATUS_FAIL;
}

BT_STATUS BtHostStack::SdkVersion(char* buffer, int32_t size) {
    if (!buffer || size <= 0)
        return BT_STATUS_PARM_INVALID;
    // A short buffer gets a cut but terminated text: size 7 holds "WrenBT".
    std::snprintf(buffer, static_cast<size_t>(size), "%s", "WrenBT SDK 3.1.0 (simulated)");
    return BT_STATUS_SUCCESS;
}

// Takes no lock, as its callers here already hold m_mutex. Without a link the line is dropped, and
// the caller isn't told.
void BtHostStack::Send(const PhoneAddress& phone, const std::string& line) {
    if (m_link.IsConnected())
        m_link.Send(PhoneFrame::Text(PhoneFrameKind::Control, phone, line));
}

// The car's speech goes to the hands-free phone while its audio is in the car.
void BtHostStack::SendSco(const std::vector<uint8_t>& speech) {
    PhoneFrame frame;
    frame.kind = PhoneFrameKind::ScoAudio;
    {
        // The lock covers only the copy of the address, so a slow send doesn't hold up calls that
        // need m_mutex. Speech is dropped while there is no hands-free phone.
        std::lock_guard<std::mutex> lock(m_mutex);
        if (!m_hasHandsFree)
            return;
        frame.address = m_handsFree;
    }
    frame.payload = speech;
    if (m_link.IsConnected())
        m_link.Send(frame);
}

} // namespace velmora::sim
