/*
 * Plays the part of one phone: it keeps its pairing, connected profiles, calls, player status and
 * audio sources, and returns what it has to say as frames without sending them. Handle takes a
 * control line from the stack, notes most requests in m_records and calls the same methods that
 * the "phone" commands use, so both sides change one state. Call changes answer with the whole
 * call list, not with the difference. Tick adds the audio due, gated by the a2dp connection for
 * music and by m_audioInCar for speech.
 */
#include "sim/phone/SimPhone.h"

#include <algorithm>
#include <cctype>
#include <fstream>
#include <sstream>

#include "sim/bt/PhoneAddressText.h"
#include "sim/frame/CommandWords.h"
#include "sim/frame/HexBytes.h"

namespace velmora::sim {

namespace {

const char* const kAvrcpNames[] = {"none", "play", "pause", "next", "previous"};

// Finds the next card in upper or lower case: each character of the text is raised before it is
// compared with the upper-case mark. It goes through unsigned char, since toupper is undefined for
// other negative values. A from beyond the end is cut to the end and gives npos.
size_t FindCardStart(const std::string& text, size_t from) {
    static const std::string kBegin = "BEGIN:VCARD";
    auto it = std::search(text.begin() + static_cast<std::ptrdiff_t>(std::min(from, text.size())), text.end(),
                          kBegin.begin(), kBegin.end(),
                          [](char a, char b) { return std::toupper(static_cast<unsigned char>(a)) == b; });
    return it == text.end() ? std::string::npos : static_cast<size_t>(it - text.begin());
}

} // namespace

SimPhone::SimPhone(PhoneAddress address, std::string name, std::optional<uint32_t> passkey)
    : m_address(address), m_name(std::move(name)), m_passkey(passkey) {}

std::string SimPhone::FormatAddress(const PhoneAddress& address) {
    return PhoneAddressText::Format(address);
}

bool SimPhone::ParseAddress(const std::string& text, PhoneAddress* address) {
    return PhoneAddressText::Parse(text, address);
}

SimPhone::Frames SimPhone::Say(const std::string& line) const {
    return {PhoneFrame::Text(PhoneFrameKind::Control, m_address, line)};
}

SimPhone::Frames SimPhone::Found() const {
    return Say("found " + m_name);
}

// Starts pairing, whether the stack asked with "bond" or the command did. The phone is not bonded
// by this; with a passkey, that waits for "ssp-reply".
SimPhone::Frames SimPhone::Pair() {
    m_sspAnswered = false;
    return m_passkey ? Say("ssp " + std::to_string(*m_passkey)) : Say("pin");
}

SimPhone::Frames SimPhone::Handle(const std::string& line) {
    std::istringstream in(line);
    std::string verb, arg;
    in >> verb;
    // The argument is the rest of the line without its leading blanks, so it may contain blanks
    // itself. It stays empty when the line has only a verb.
    std::getline(in >> std::ws, arg);
    if (verb == "bond") {
        m_records.push_back("bond request");
        return Pair();
    }
    if (verb == "ssp-reply") {
        const bool accepted = arg == "1";
        m_records.push_back(accepted ? "pairing accepted" : "pairing refused");
        // A refusal by the stack gets no answer, and a phone without a passkey has no "ssp" to be
        // answered.
        if (!accepted || !m_passkey)
            return {};
        // The stack has accepted, so the handset's own setting decides: both have to agree for a
        // bond.
        m_bonded = m_handsetAccepts;
        return Say(m_handsetAccepts ? "bonded " + m_name : "bond-failed");
    }
    if (verb == "unbond") {
        m_records.push_back("unpaired");
        m_bonded = false;
        m_connected.clear();
        return {};
    }
    if (verb == "connect") {
        m_records.push_back("connect " + arg);
        // Tested before the bond, so an ignored profile stays silent even on a phone that is not
        // bonded, where the stack would otherwise hear "refused".
        if (m_ignored.count(arg))
            return {};
        if (!m_bonded)
            return Say("refused " + arg);
        m_connected.insert(arg);
        return Say("connected " + arg);
    }
    if (verb == "disconnect") {
        m_records.push_back("disconnect " + arg);
        if (!m_connected.erase(arg))
            return {};
        return Say("disconnected " + arg);
    }
    // The stack's answer to a connection that the phone began: Connect only asks, and the profile
    // counts as connected from here on.
    if (verb == "connected") {
        m_connected.insert(arg);
        return {};
    }
    if (verb == "refused") {
        m_records.push_back("refused " + arg);
        return {};
    }
    if (verb == "answer") {
        m_records.push_back("answer");
        return Answer();
    }
    if (verb == "hangup") {
        m_records.push_back("hangup");
        return Hangup(std::nullopt);
    }
    if (verb == "chld") {
        std::istringstream args(arg);
        int action = -1;
        uint32_t id = 0;
        // "chld 1 2" gives action 1 and id 2. For "chld 2" the id stays 0, which CallAction takes
        // as none given.
        args >> action >> id;
        m_records.push_back(line);
        return CallAction(action, id);
    }
    if (verb == "dial") {
        m_records.push_back("dial " + arg);
        return Dial(arg);
    }
    if (verb == "redial") {
        m_records.push_back("redial");
        // The last number counts whether the stack or the command dialled it. With none yet,
        // nothing is said.
        return m_lastDialled.empty() ? Frames{} : Dial(m_lastDialled);
    }
    if (verb == "dtmf") {
        m_records.push_back("dtmf " + arg);
        return {};
    }
    if (verb == "audio") {
        m_records.push_back("audio " + arg);
        return Audio(arg == "car");
    }
    if (verb == "voice") {
        m_records.push_back("voice " + arg);
        return {};
    }
    if (verb == "avrcp")
        return OnAvrcp(std::atoi(arg.c_str()));
    if (verb == "play-status")
        return PlayStatus();
    if (verb == "pbap-pull") {
        std::istringstream args(arg);
        int list = 0;
        size_t max = 0;
        // "pbap-pull 1 50" asks for at most 50 cards of list 1. A missing maximum stays 0, so just
        // the end is sent.
        args >> list >> max;
        m_records.push_back("pbap pull " + std::to_string(list));
        return Pull(list, max);
    }
    if (verb == "pbap-stop") {
        m_records.push_back("pbap stop");
        return {};
    }
    return {};
}

void SimPhone::ReceiveSpp(const std::vector<uint8_t>& bytes) {
    m_records.push_back("spp " + HexBytes::Format(bytes.data(), bytes.size()));
}

SimPhone::Frames SimPhone::Connect(const std::string& profile) {
    return Say("connect " + profile);
}

// Silent for a profile that was not connected; erase tells by its count.
SimPhone::Frames SimPhone::Disconnect(const std::string& profile) {
    if (!m_connected.erase(profile))
        return {};
    return Say("disconnected " + profile);
}

// The smallest id not in use, starting from 1: with calls 1 and 3 it is 2. So 0 is free to mean
// "no id".
uint32_t SimPhone::FreeId() const {
    for (uint32_t id = 1;; ++id)
        if (std::none_of(m_calls.begin(), m_calls.end(), [id](const Call& c) { return c.id == id; }))
            return id;
}

// The first call in that state, or null. The states set here are 2 dialled, 3 ringing, 4 waiting,
// 5 held and 6 active. The pointer leads into m_calls, so it must not be used after calls are
// added or removed.
SimPhone::Call* SimPhone::Find(uint32_t state) {
    auto it =
        std::find_if(m_calls.begin(), m_calls.end(), [state](const Call& c) { return c.state == state; });
    return it == m_calls.end() ? nullptr : &*it;
}

// Four words per call: id, state, direction (1 incoming, 0 outgoing) and number. A ringing call
// from 555 gives calls, 1, 3, 1, 555. With no calls the word "calls" stands alone, which tells the
// stack that the last one is gone.
SimPhone::Frames SimPhone::CallList() const {
    std::vector<std::string> words = {"calls"};
    for (const auto& c : m_calls)
        words.insert(words.end(),
                     {std::to_string(c.id), std::to_string(c.state), std::to_string(c.direction), c.number});
    return Say(CommandWords::Join(words));
}

SimPhone::Frames SimPhone::Ring(const std::string& number) {
    m_calls.push_back({FreeId(), 3, 1, number});
    Frames out = Say("ring 1");
    Frames list = CallList();
    out.insert(out.end(), list.begin(), list.end());
    return out;
}

SimPhone::Frames SimPhone::Waiting(const std::string& number) {
    m_calls.push_back({FreeId(), 4, 1, number});
    return CallList();
}

// Takes the ringing call, or else makes the dialled one active, as when the other side picks up. A
// waiting call is left alone; CallAction takes that one.
SimPhone::Frames SimPhone::Answer() {
    Call* call = Find(3);
    if (!call)
        call = Find(2);
    if (!call)
        return {};
    call->state = 6;
    return CallList();
}

// With an id that call goes, whatever its state. Without one it is the active call, else the
// ringing, else the dialled one, so held and waiting calls stay. If nothing matches, the unchanged
// list is sent.
SimPhone::Frames SimPhone::Hangup(std::optional<uint32_t> id) {
    if (id) {
        std::erase_if(m_calls, [&](const Call& c) { return c.id == *id; });
    } else if (Call* call = Find(6); call || (call = Find(3)) || (call = Find(2))) {
        // Copied first, because call points into the list that erase_if is about to change.
        const uint32_t gone = call->id;
        std::erase_if(m_calls, [gone](const Call& c) { return c.id == gone; });
    }
    return AfterCallsChanged(CallList());
}

SimPhone::Frames SimPhone::AfterCallsChanged(Frames frames) {
    // Once the last call is gone the audio leaves the car too. The list goes first, and "audio
    // off" is not repeated if it was off already.
    if (m_calls.empty() && m_audioInCar) {
        Frames off = Audio(false);
        frames.insert(frames.end(), off.begin(), off.end());
    }
    return frames;
}

SimPhone::Frames SimPhone::CallAction(int action, uint32_t id) {
    Call* active = Find(6);
    // The other call is the waiting one if there is one, else the held one.
    Call* other = Find(4);
    if (!other)
        other = Find(5);
    switch (action) {
    case 0: // release the held or waiting call
        if (other) {
            const uint32_t gone = other->id;
            std::erase_if(m_calls, [gone](const Call& c) { return c.id == gone; });
        }
        break;
    case 1: { // release the call of that id (none: the active one) and take the other
        // With no id and no active call this is 0, which matches no call: nothing is released, but
        // the other call is still taken.
        const uint32_t gone = id ? id : (active ? active->id : 0);
        if (std::erase_if(m_calls, [gone](const Call& c) { return c.id == gone; }) == 0 && id)
            return {}; // no such call: the phone answers ERROR
        // Searched again, since the erasing above may have removed or moved the call that other
        // points to. With call 1 active and call 2 held, action 1 without an id removes 1 and
        // makes 2 active.
        if (Call* next = Find(4) ? Find(4) : Find(5))
            next->state = 6;
        break;
    }
    case 2: // hold the active call and take the other
        // other was chosen before this change, so the call put on hold here is not taken straight
        // back. With 1 active and 2 waiting, 1 becomes 5 and 2 becomes 6; with no other call, 1 is
        // just held.
        if (active)
            active->state = 5;
        if (other)
            other->state = 6;
        break;
    default:
        return {};
    }
    return AfterCallsChanged(CallList());
}

SimPhone::Frames SimPhone::Dial(const std::string& number) {
    m_lastDialled = number;
    m_calls.push_back({FreeId(), 2, 0, number});
    return CallList();
}

SimPhone::Frames SimPhone::Audio(bool inCar) {
    m_audioInCar = inCar;
    return Say(inCar ? "audio on" : "audio off");
}

SimPhone::Frames SimPhone::Indicators() {
    Frames out;
    for (const char* line : {"indicator 0 1", "indicator 2 4", "indicator 3 5"})
        out.push_back(PhoneFrame::Text(PhoneFrameKind::Control, m_address, line));
    out.push_back(PhoneFrame::Text(PhoneFrameKind::Control, m_address, "operator Velmora Mobile"));
    return out;
}

// Answers with the cards of the list's file and then "pbap-end", which comes even for a list
// without a file, so that the stack does not wait. maxEntries counts cards, not frames.
SimPhone::Frames SimPhone::Pull(int list, size_t maxEntries) {
    if (m_pbapFail)
        return Say("pbap-fail");
    Frames out;
    auto file = m_lists.find(list);
    if (file != m_lists.end()) {
        std::ifstream in(file->second, std::ios::binary);
        std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        size_t at = FindCardStart(text, 0);
        for (size_t cards = 0; at != std::string::npos && cards < maxEntries; ++cards) {
            // The search starts 6 characters on, past the start of this card's own mark, or it
            // would find the same card again. The card runs up to the next mark, the last one to
            // the end of the text.
            const size_t next = FindCardStart(text, at + 6);
            const size_t end = next == std::string::npos ? text.size() : next;
            // A card larger than a frame (a big photo) goes in pieces; the stack reads them as one stream.
            for (size_t piece = at; piece < end; piece += kCardPiece) {
                PhoneFrame card;
                card.kind = PhoneFrameKind::VCard;
                card.address = m_address;
                // Every piece begins with the list number, not just the first piece of a card.
                card.payload.push_back(static_cast<uint8_t>(list));
                card.payload.insert(card.payload.end(), text.begin() + static_cast<std::ptrdiff_t>(piece),
                                    text.begin() +
                                        static_cast<std::ptrdiff_t>(std::min(end, piece + kCardPiece)));
                out.push_back(std::move(card));
            }
            at = next;
        }
    }
    Frames end = Say("pbap-end");
    out.insert(out.end(), end.begin(), end.end());
    return out;
}

SimPhone::Frames SimPhone::OnAvrcp(int code) {
    // The range is tested before the name is looked up, so a code outside 0 to 4 is recorded as
    // "unknown".
    m_records.push_back(std::string("avrcp ") + (code >= 0 && code <= 4 ? kAvrcpNames[code] : "unknown"));
    // Play and pause change the status and report it: 1 is playing, 2 paused. Other codes are just
    // recorded and get no answer.
    if (code == 1)
        m_playStatus = 1;
    else if (code == 2)
        m_playStatus = 2;
    else
        return {};
    return Say("status " + std::to_string(m_playStatus));
}

SimPhone::Frames SimPhone::Track(const std::string& title, const std::string& artist,
                                 const std::string& album, uint32_t ms) {
    // The length is not part of the "track" line; the stack learns it with the next "play-status".
    m_totalMs = ms;
    m_positionMs = 0;
    return Say(CommandWords::Join({"track", title, artist, album}));
}

SimPhone::Frames SimPhone::Position(uint32_t ms) {
    m_positionMs = ms;
    return PlayStatus();
}

SimPhone::Frames SimPhone::PlayStatus() const {
    return Say("play-status " + std::to_string(m_playStatus) + " " + std::to_string(m_positionMs) + " " +
               std::to_string(m_totalMs));
}

// Stopping discards the source, so Tick has no more music to send. Starting expects the source to
// be there already, which is why Play creates it first.
SimPhone::Frames SimPhone::Stream(bool on) {
    if (!on)
        m_music.reset();
    m_playStatus = on ? 1 : 2;
    Frames out = Say(on ? "stream on" : "stream off");
    Frames status = Say("status " + std::to_string(m_playStatus));
    out.insert(out.end(), status.begin(), status.end());
    return out;
}

SimPhone::Frames SimPhone::Play(std::vector<uint8_t> samples, double speed, uint64_t nowMs) {
    // 44100 frames a second of 2 channels with 2 bytes each make 176400 bytes, or 1764 in a 10 ms
    // tick at speed 1.0. emplace replaces music that is still playing.
    m_music.emplace(std::move(samples), 44100 * 4, 2, speed, PhoneAudioSource::MusicChunks(), nowMs);
    return Stream(true);
}

void SimPhone::Speak(std::vector<uint8_t> samples, uint64_t nowMs) {
    // 8000 samples a second of 2 bytes on one channel make 16000 bytes, or 160 in a 10 ms tick,
    // cut into packets of 120.
    m_speech.emplace(std::move(samples), 8000 * 2, 1, 1.0, PhoneAudioSource::SpeechChunks(), nowMs);
}

SimPhone::Frames SimPhone::AudioFrames(PhoneFrameKind kind, std::vector<std::vector<uint8_t>> chunks) const {
    Frames out;
    for (auto& chunk : chunks) {
        PhoneFrame frame;
        frame.kind = kind;
        frame.address = m_address;
        frame.payload = std::move(chunk);
        out.push_back(std::move(frame));
    }
    return out;
}

SimPhone::Frames SimPhone::Tick(uint64_t nowMs) {
    Frames out;
    // Due audio the unit cannot take is not sent, as a phone's radio drops it.
    if (m_music) {
        // Asked for even when a2dp is not connected, so that the time is used up; otherwise the
        // music held back would all come at once on connecting. The speech below is treated the
        // same way.
        auto chunks = m_music->Due(nowMs);
        if (IsConnected("a2dp"))
            out = AudioFrames(PhoneFrameKind::A2dpAudio, std::move(chunks));
    }
    if (m_speech) {
        auto chunks = m_speech->Due(nowMs);
        if (m_audioInCar) {
            Frames speech = AudioFrames(PhoneFrameKind::ScoAudio, std::move(chunks));
            out.insert(out.end(), speech.begin(), speech.end());
        }
    }
    return out;
}

// Sorts each packet of the car's microphone audio into zeros, pattern or other. The pattern counts
// up by one per 16-bit sample and goes from 65535 back to 1, leaving out 0. A packet without a
// full sample counts as zeros.
void SimPhone::ReceiveSco(const std::vector<uint8_t>& bytes) {
    bool zeros = true, pattern = true;
    // 0 means that any start will do. Only after a pattern packet must the next one go on from its
    // last sample: after 7 8 9 a packet starting with 10 is pattern, one starting with 12 is
    // other.
    uint16_t last = m_uplinkKind == "pattern" ? m_lastUplink : 0;
    for (size_t i = 0; i + 1 < bytes.size(); i += 2) {
        // The low byte comes first: 0x34 0x12 is 0x1234.
        const auto s = static_cast<uint16_t>(bytes[i] | bytes[i + 1] << 8);
        zeros = zeros && s == 0;
        // A run of the pattern may start anywhere (after silence); then every frame is the next.
        if (s == 0 || (last != 0 && s != (last == 65535 ? 1 : last + 1)))
            pattern = false;
        last = s;
    }
    const std::string kind = zeros ? "zeros" : pattern ? "pattern" : "other";
    m_lastUplink = last;
    // Recorded on a change only, so a long call gives a few lines and not one per packet.
    if (kind != m_uplinkKind)
        m_records.push_back("sco-uplink " + kind);
    m_uplinkKind = kind;
}

SimPhone::Frames SimPhone::Spp(const std::vector<uint8_t>& bytes) {
    PhoneFrame frame;
    frame.kind = PhoneFrameKind::SppData;
    frame.address = m_address;
    frame.payload = bytes;
    return {frame};
}

} // namespace velmora::sim
