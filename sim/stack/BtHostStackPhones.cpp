// What the phones say, handled on the stack's event thread; audio on its audio thread.
#include <cstring>
#include <set>
#include <sstream>
#include <utility>

#include "sim/bt/PasskeyText.h"
#include "sim/bt/VCardDecoder.h"
#include "sim/frame/CommandWords.h"
#include "sim/stack/BondStore.h"
#include "sim/stack/BtHostStack.h"
#include "windebug.h"

namespace velmora::sim {

namespace {

// The six bytes are copied in the order they stand, so the address given to the callbacks matches
// the phone's byte for byte.
BtStackAddr ToStack(const PhoneAddress& phone) {
    BtStackAddr a;
    std::memcpy(a.address, phone.data(), 6);
    return a;
}

// Cuts at the first space and leaves later ones in the second part: "found My Phone" gives "found"
// and "My Phone". A line without a space is all verb, with an empty rest.
std::pair<std::string, std::string> SplitVerb(const std::string& line) {
    size_t space = line.find(' ');
    if (space == std::string::npos)
        return {line, ""};
    return {line.substr(0, space), line.substr(space + 1)};
}

// Strict, unlike Number below: trailing text fails the parse instead of being ignored. "12" gives
// 12, while "12a" and "" return false and leave *value as it was.
bool CallNumber(const std::string& text, uint32_t* value) {
    char* end = nullptr;
    const unsigned long v = std::strtoul(text.c_str(), &end, 10);
    // strtoul turns "-1" into a huge value rather than failing, so the sign is looked for in the
    // text itself. The upper bound matters where unsigned long is wider than 32 bits.
    if (text.empty() || *end != 0 || text[0] == '-' || v > 0xFFFFFFFFul)
        return false;
    *value = static_cast<uint32_t>(v);
    return true;
}

// Lenient: stol stops at the first character that doesn't fit, so "3x" gives 3. Text with no
// number, or one too large for long, throws and becomes 0, which callers can't tell from a real 0.
int32_t Number(const std::string& text) {
    try {
        return static_cast<int32_t>(std::stol(text));
    } catch (...) {
        return 0;
    }
}

} // namespace

// Sorts a frame by kind and hands it to the thread that deals with it. Control lines, serial data
// and vCards share m_events and so keep their order of arrival: a "pbap-end" line is handled after
// the cards that came before it.
void BtHostStack::OnFrame(const PhoneFrame& frame) {
    switch (frame.kind) {
    case PhoneFrameKind::Control: {
        // The work runs after this call has returned, so it captures copies of the address and
        // text, not the frame reference.
        const PhoneAddress phone = frame.address;
        std::string line = frame.PayloadText();
        m_events.Post([this, phone, line] { OnControl(phone, line); });
        break;
    }
    case PhoneFrameKind::A2dpAudio:
        m_audio.Post([this, frame] { OnAudioFrame(frame); });
        break;
    case PhoneFrameKind::SppData: {
        // The callback is picked when the frame arrives, not when the work runs, so data already
        // queued still goes to the table registered at that time.
        auto cb = m_spp.data;
        m_events.Post([cb, frame] {
            if (cb)
                cb(0, frame.payload.data(), static_cast<int32_t>(frame.payload.size()));
        });
        break;
    }
    case PhoneFrameKind::VCard:
        m_events.Post([this, frame] { OnVCard(frame); });
        break;
    case PhoneFrameKind::ScoAudio:
        // Not posted: Downlink just copies the bytes into its own locked queue, from which the
        // recording side takes them.
        m_sco.Downlink(frame.payload.data(), frame.payload.size());
        break;
    }
}

// The payload belongs to the posted copy of the frame, so the callback must copy what it wants to
// keep after returning.
void BtHostStack::OnAudioFrame(const PhoneFrame& frame) {
    auto cb = m_a2dpAudio.data;
    if (cb && !frame.payload.empty())
        cb(frame.payload.data(), static_cast<int32_t>(frame.payload.size()));
}

// Picks the handler by the line's first word; a word with no branch is ignored. Table callbacks
// are made without m_mutex held, because it isn't recursive and a callback that came back into the
// stack for it would block.
void BtHostStack::OnControl(const PhoneAddress& phone, const std::string& line) {
    auto [verb, rest] = SplitVerb(line);
    BtStackAddr a = ToStack(phone);
    if (verb == "found") {
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            // A phone found while no discovery is running is dropped.
            if (!m_discovering)
                return;
        }
        BtStackFoundDevice device{};
        device.address = a;
        device.classOfDevice = 0x5A020C;
        // The name points into rest, which lives until this handler returns, so the callback must
        // copy it.
        device.name = rest.c_str();
        device.rssi = -60;
        device.uuid128Count = 1;
        // The serial-port service's UUID, as every simulated phone offers it.
        const uint8_t spp[16] = {0x00, 0x00, 0x11, 0x01, 0x00, 0x00, 0x10, 0x00,
                                 0x80, 0x00, 0x00, 0x80, 0x5F, 0x9B, 0x34, 0xFB};
        std::memcpy(device.uuid128[0].bytes, spp, 16);
        if (m_adapter.deviceFound)
            m_adapter.deviceFound(&device, 0);
    } else if (verb == "inquiry-end") {
        auto cb = m_adapter.discoveryStateChanged;
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            if (!m_discovering)
                return;
            // Tested and cleared under one lock, so a second "inquiry-end" finds the flag down and
            // reports nothing.
            m_discovering = false;
        }
        if (cb)
            cb(0);
    } else if (verb == "ssp" || verb == "pin") {
        OnPairingRequest(phone, verb, rest);
    } else if (verb == "bonded" || verb == "bond-failed") {
        OnBondAnswer(phone, verb == "bonded", rest);
    } else if (verb == "connected" || verb == "refused" || verb == "disconnected") {
        OnProfileAnswer(phone, verb, rest);
    } else if (verb == "connect") {
        OnPhoneConnect(phone, rest);
    } else if (verb == "link-lost") {
        OnLinkLost(phone);
    } else if (verb == "calls") {
        OnCalls(rest);
    } else if (verb == "ring") {
        if (m_hfp.ringtone)
            m_hfp.ringtone(Number(rest));
        if (m_hfp.call)
            m_hfp.call(3);
    } else if (verb == "indicator") {
        // The rest is split once more: "indicator 5 3" reports indicator 5 with value 3. A missing
        // value is reported as 0.
        auto [which, value] = SplitVerb(rest);
        if (m_hfp.indicator)
            m_hfp.indicator(Number(which), Number(value));
    } else if (verb == "operator") {
        if (m_hfp.currentOperator)
            m_hfp.currentOperator(rest.c_str());
    } else if (verb == "audio") {
        // Any word other than "on" counts as off. When audio comes on, init goes before start so
        // that the receiver has the format (8000 Hz, one channel, 16 bits) before it begins.
        const bool on = rest == "on";
        if (m_hfp.audioState)
            m_hfp.audioState(on ? 1 : 0, &a);
        if (on && m_hfpAudio.init)
            m_hfpAudio.init(8000, 1, 16);
        if (on && m_hfpAudio.start)
            m_hfpAudio.start();
        if (!on && m_hfpAudio.stop)
            m_hfpAudio.stop();
    } else if (verb == "stream") {
        OnStream(phone, rest == "on");
    } else if (verb == "status") {
        if (m_avrcp.playStatus)
            m_avrcp.playStatus(Number(rest));
    } else if (verb == "play-status") {
        std::istringstream in(rest);
        // Numbers missing at the end stay 0: "1 5000" reports status 1, position 5000 and total 0.
        int32_t status = 0, position = 0, total = 0;
        in >> status >> position >> total;
        if (m_avrcp.getPlayStatus)
            m_avrcp.getPlayStatus(status, position, total);
    } else if (verb == "track") {
        OnTrack(rest);
    } else if (verb == "pbap-end" || verb == "pbap-fail") {
        OnPbapEnd(verb == "pbap-fail");
    }
}

// Makes sure a pending bond with a time-out exists, then asks the adapter to confirm. The entry
// stays in m_bonds until OnBondAnswer or FailBond takes it out.
void BtHostStack::OnPairingRequest(const PhoneAddress& phone, const std::string& what,
                                   const std::string& value) {
    BtStackAddr a = ToStack(phone);
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        // Indexing creates the entry if there is none. Its timer is then 0, which no real timer
        // has, as the queue's ids start at 1; an entry with a timer keeps the one it has.
        PendingBond& bond = m_bonds[phone];
        if (bond.timer == 0) // the phone asked first
            bond.timer = m_events.PostAfter(30000, [this, phone] { FailBond(phone); });
    }
    if (what == "pin") {
        if (m_adapter.pinRequest)
            m_adapter.pinRequest(&a, "", 0x5A020C);
        return;
    }
    uint32_t passkey = 0;
    if (!PasskeyText::Parse(value, &passkey)) {
        // Nothing the unit could show for confirmation: the pairing fails at once. The text stays out
        // of the log, as every passkey does.
        OutputDebugStringA("[WRENBT] SSP request refused: its passkey is not six decimal digits\r\n");
        // FailBond locks m_mutex itself, so this call has to stay outside the locked block above.
        FailBond(phone);
        return;
    }
    if (m_adapter.sspRequest)
        m_adapter.sspRequest(&a, "", 0x5A020C, 0, static_cast<int32_t>(passkey));
}

// A bond is made when the phone says "bonded" and this side has replied as well; any other answer
// to a pending bond ends as a failure. An answer with no pending entry, such as one after the
// time-out, is ignored.
void BtHostStack::OnBondAnswer(const PhoneAddress& phone, bool bonded, const std::string& name) {
    bool accepted = false;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        auto it = m_bonds.find(phone);
        if (it == m_bonds.end())
            return;
        accepted = bonded && it->second.replied;
        // The entry is erased here on success alone. On failure it must stay, since FailBond
        // reports nothing when it finds no entry.
        if (accepted) {
            m_events.Cancel(it->second.timer);
            m_bonds.erase(it);
        }
    }
    if (!accepted) {
        FailBond(phone);
        return;
    }
    // Stored before the callback, so that a profile connection following the news already finds
    // the phone bonded.
    BondStore::Add({phone, name});
    BtStackAddr a = ToStack(phone);
    if (m_adapter.bondStateChanged)
        m_adapter.bondStateChanged(0, &a, 2);
}

// Shared by the time-out, the unusable passkey and the failed answer. Whoever takes the entry out
// makes the report, so a bond fails once even if two of them meet. When the timer itself calls
// this, Cancel finds nothing, as the queue has already removed it.
void BtHostStack::FailBond(const PhoneAddress& phone) {
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        auto it = m_bonds.find(phone);
        if (it == m_bonds.end())
            return;
        m_events.Cancel(it->second.timer);
        m_bonds.erase(it);
    }
    BtStackAddr a = ToStack(phone);
    if (m_adapter.bondStateChanged)
        m_adapter.bondStateChanged(1, &a, 0);
}

// Lets an answer through if it fits what is known: "connected" and "refused" need a pending
// attempt, whose timer is cancelled, and "disconnected" needs a connection on record. "refused" is
// then reported as state 0, the same as a disconnection.
void BtHostStack::OnProfileAnswer(const PhoneAddress& phone, const std::string& verb,
                                  const std::string& profile) {
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        auto it = m_connecting.find({phone, profile});
        if (verb != "disconnected") {
            if (it == m_connecting.end())
                return; // an answer after the time-out
            m_events.Cancel(it->second);
            m_connecting.erase(it);
        } else if (!m_connected.count({phone, profile})) {
            return;
        }
    }
    ReportConnection(profile, phone, verb == "connected" ? 1 : 0);
}

// A connection begun by the phone is accepted if the phone is bonded. The phone gets its answer
// first, for example "connected hfp", and then the callback runs; a refusal is not reported to the
// callbacks.
void BtHostStack::OnPhoneConnect(const PhoneAddress& phone, const std::string& profile) {
    const bool bonded = BondStore::IsBonded(phone);
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        Send(phone, (bonded ? "connected " : "refused ") + profile);
    }
    if (bonded)
        ReportConnection(profile, phone, 1);
}

// The phone went out of range: its hands-free link times out (3), the other profiles drop (0).
void BtHostStack::OnLinkLost(const PhoneAddress& phone) {
    // Collected first, because ReportConnection locks m_mutex and erases from m_connected, which
    // must not happen inside the loop over that set.
    std::vector<std::string> profiles;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        for (const auto& [address, profile] : m_connected)
            if (address == phone)
                profiles.push_back(profile);
    }
    for (const auto& profile : profiles)
        ReportConnection(profile, phone, profile == "hfp" ? 3 : 0);
}

// The common end of each connection change here: records it in m_connected, then calls the
// callback of that profile. State 1 adds the pair and any other state removes it. A profile name
// not listed below has no callback.
void BtHostStack::ReportConnection(const std::string& profile, const PhoneAddress& phone, int32_t state) {
    if (profile == "a2dp" && state != 1)
        OnStream(phone, false); // reported before the link, as the phone no longer says so
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        if (state == 1) {
            m_connected.insert({phone, profile});
        } else {
            m_connected.erase({phone, profile});
        }
        if (profile == "hfp") {
            m_handsFree = phone;
            m_hasHandsFree = true;
        }
    }
    BtStackAddr a = ToStack(phone);
    void (*cb)(int32_t, const BtStackAddr*) = nullptr;
    if (profile == "hfp")
        cb = m_hfp.connectionState;
    else if (profile == "a2dp")
        cb = m_a2dp.connectionState;
    else if (profile == "avrcp")
        cb = m_avrcp.connectionState;
    else if (profile == "pbap")
        cb = m_pbap.connectionState;
    else if (profile == "spp")
        cb = m_spp.connectionState;
    if (cb)
        cb(state, &a);
}

// Takes the phone's full call list and replaces the known ids with it. Eight words make two calls;
// seven are refused as a whole, as the fields could no longer be matched to calls.
void BtHostStack::OnCalls(const std::string& list) {
    // The record has just a pointer to the number, so the text is kept beside it.
    struct Call {
        BtStackCurrentCall record;
        std::string number;
    };
    // Four words a call: id, state, direction and the number (quoted when it has spaces).
    std::vector<std::string> words;
    std::string error;
    if (!CommandWords::Split(list, &words, &error) || words.size() % 4 != 0) {
        OutputDebugStringA(("[WRENBT] call list refused: " + list + "\r\n").c_str());
        return;
    }
    std::vector<Call> calls;
    for (size_t i = 0; i < words.size(); i += 4) {
        Call c{};
        // A call with an unreadable id, state or direction is left out and the rest of the list
        // still counts.
        if (!CallNumber(words[i], &c.record.callId) || !CallNumber(words[i + 1], &c.record.state) ||
            !CallNumber(words[i + 2], &c.record.direction))
            continue;
        c.number = words[i + 3];
        calls.push_back(c);
    }
    std::set<uint32_t> ids;
    for (const auto& c : calls)
        ids.insert(c.record.callId);
    // A call that has ended while others go on is reported once more, with state 0.
    std::vector<uint32_t> ended;
    // With ids 1 and 2 known and a new list holding 2 alone, ended becomes {1}.
    for (uint32_t id : m_callIds)
        if (!ids.count(id))
            ended.push_back(id);
    m_callIds = ids;
    // With no call left, one call(0) stands for the end of them all. m_callIds is empty by now, so
    // the next list starts afresh.
    if (calls.empty()) {
        if (m_hfp.call)
            m_hfp.call(0);
        return;
    }
    for (uint32_t id : ended) {
        // Zeroed, which gives state 0, with an empty text so that the callback gets no null
        // number. The count passed along is that of the calls still going on.
        BtStackCurrentCall gone{};
        gone.callId = id;
        gone.number = "";
        if (m_hfp.currentCalls)
            m_hfp.currentCalls(static_cast<int32_t>(calls.size()), &gone);
    }
    for (auto& c : calls) {
        // Set only now that the vector has stopped growing: a push_back may move the strings, and
        // a short string keeps its characters inside itself.
        c.record.number = c.number.c_str();
        if (m_hfp.currentCalls)
            m_hfp.currentCalls(static_cast<int32_t>(calls.size()), &c.record);
    }
}

void BtHostStack::OnTrack(const std::string& fields) {
    std::vector<std::string> parts;
    std::string error;
    if (!CommandWords::Split(fields, &parts, &error))
        return;
    // Matched by position: the first three words get ids 1, 2 and 4, a fourth is ignored, and
    // fewer words give a shorter list. The attributes point into parts, which lives until the
    // callback has returned.
    const uint32_t ids[] = {1, 2, 4};
    std::vector<BtStackElementAttr> attrs;
    for (size_t i = 0; i < parts.size() && i < 3; ++i)
        attrs.push_back({ids[i], parts[i].c_str()});
    if (m_avrcp.getElementAttr)
        m_avrcp.getElementAttr(attrs.data(), static_cast<int32_t>(attrs.size()));
}

// Resets the state of a pull and gives it a new decoder. The decoder's callbacks fill m_pullCards
// and m_pullBroken without locking, so Feed and Finish are called with m_mutex held. A type of 0
// or more marks a pull as running.
void BtHostStack::StartPull(int32_t location, int32_t listType) {
    m_pullLocation = location;
    m_pullType = listType;
    m_pullCount = 0;
    m_pullCards.clear();
    m_pullBroken.clear();
    m_pullDecoder =
        std::make_unique<VCardDecoder>([this](const VCardEntry& e) { m_pullCards.push_back(e); },
                                       [this](const std::string& why) { m_pullBroken.push_back(why); });
}

// The first payload byte names the list type and the rest is vCard text for the decoder. Finished
// cards are taken out under the lock and delivered after it.
void BtHostStack::OnVCard(const PhoneFrame& frame) {
    std::vector<VCardEntry> cards;
    std::vector<std::string> broken;
    int32_t location, type, count;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        // The empty test must come before the first byte is read. A frame of another type than the
        // running pull's is dropped.
        if (m_pullType < 0 || !m_pullDecoder || frame.payload.empty() || frame.payload[0] != m_pullType)
            return;
        m_pullDecoder->Feed(frame.payload.data() + 1, frame.payload.size() - 1);
        cards = std::exchange(m_pullCards, {});
        broken = std::exchange(m_pullBroken, {});
        location = m_pullLocation;
        type = m_pullType;
        // The count before this batch: with 5 delivered and 3 new cards, they go out as 6, 7 and
        // 8, and m_pullCount becomes 8.
        count = m_pullCount;
        m_pullCount += static_cast<int32_t>(cards.size());
    }
    DeliverPulled(cards, broken, location, type, count);
}

void BtHostStack::DeliverPulled(const std::vector<VCardEntry>& cards, const std::vector<std::string>& broken,
                                int32_t location, int32_t type, int32_t count) {
    for (const auto& why : broken)
        OutputDebugStringA(("[WRENBT] vCard skipped: " + why + "\r\n").c_str());
    for (const auto& card : cards) {
        // The entry points to props, and props to the card's strings; all of it is valid during
        // the callback and no longer.
        std::vector<BtStackPbapProperty> props;
        for (const auto& p : card.properties)
            props.push_back({p.id, p.text.c_str()});
        BtStackPbapEntry entry{static_cast<uint32_t>(props.size()), props.data(),
                               card.callTime ? card.callTime->data() : nullptr};
        if (m_pbap.download)
            m_pbap.download(1, location, type, ++count, 0, &entry);
    }
}

// Closes a pull in a fixed order: finish the decoder, deliver what it still held, then send the
// closing message with no entry. A second end finds the type at -1 and does nothing.
void BtHostStack::OnPbapEnd(bool failed) {
    std::vector<VCardEntry> cards;
    std::vector<std::string> broken;
    VCardDecoder::Cut cut;
    int32_t location, type, count;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        if (m_pullType < 0)
            return;
        if (m_pullDecoder) {
            // Before the exchanges below, as finishing can still add to the lists, and before the
            // reset, after which the cut lines could not be asked for.
            m_pullDecoder->Finish(); // what is left open is broken
            cut = m_pullDecoder->CutLines();
            m_pullDecoder.reset();
        }
        cards = std::exchange(m_pullCards, {});
        broken = std::exchange(m_pullBroken, {});
        location = m_pullLocation;
        type = m_pullType;
        count = m_pullCount;
        m_pullCount += static_cast<int32_t>(cards.size());
        m_pullType = -1;
    }
    DeliverPulled(cards, broken, location, type, count);
    // DeliverPulled counted on its own copy, so the batch is added here: 8 before and 2 left over
    // make a total of 10.
    count += static_cast<int32_t>(cards.size());
    if (cut.lines) {
        // The cards are kept; only the rest of these lines (photos, mostly) is not read. Once a pull.
        std::string names;
        for (const auto& n : cut.names)
            names += (names.empty() ? "" : ", ") + n;
        OutputDebugStringA(("[WRENBT] PBAP pull: " + std::to_string(cut.lines) + " vCard line(s) over " +
                            std::to_string(VCardDecoder::kMaxLine) + " bytes cut short (" + names + ")\r\n")
                               .c_str());
    }
    if (m_pbap.download)
        m_pbap.download(failed ? 4 : 0, location, type, count, count, nullptr);
}

} // namespace velmora::sim
