// One simulated phone: what it answers the host stack and what its handset does, and the record, in
// order, of everything it received from the unit. Handle() and the handset operations return the
// frames to send; the phone server does the I/O.
#pragma once

#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "sim/bt/PhoneFrame.h"
#include "sim/phone/PhoneAudioSource.h"

namespace velmora::sim {

class SimPhone {
public:
    using Frames = std::vector<PhoneFrame>;

    struct Call {
        uint32_t id;
        uint32_t state;     // the hands-free profile's: 2 alerting, 3 incoming, 4 waiting, 5 held, 6 active
        uint32_t direction; // 0 outgoing, 1 incoming
        std::string number;
    };

    // passkey empty: a phone of the legacy PIN kind.
    SimPhone(PhoneAddress address, std::string name, std::optional<uint32_t> passkey);
    // A phone that kept its pairing with the unit from an earlier run.
    void SetBonded() { m_bonded = true; }

    const PhoneAddress& Address() const { return m_address; }
    const std::vector<std::string>& Records() const { return m_records; }
    const std::vector<Call>& Calls() const { return m_calls; }
    bool IsConnected(const std::string& profile) const { return m_connected.count(profile) != 0; }

    // A control line from the unit.
    Frames Handle(const std::string& line);
    // The inquiry's answer.
    Frames Found() const;
    // SPP bytes from the unit.
    void ReceiveSpp(const std::vector<uint8_t>& bytes);

    // The handset.
    Frames Pair();
    void SetHandsetAccepts(bool accepts) { m_handsetAccepts = accepts; }
    Frames Connect(const std::string& profile);
    Frames Disconnect(const std::string& profile);
    void Ignore(const std::string& profile) { m_ignored.insert(profile); }
    Frames Ring(const std::string& number);
    Frames Waiting(const std::string& number);
    Frames Answer();
    Frames Hangup(std::optional<uint32_t> id);
    Frames Dial(const std::string& number);
    Frames Audio(bool inCar);
    Frames Indicators();
    void SetPhonebook(std::string file) { m_lists[0] = std::move(file); }
    void SetCallLog(int list, std::string file) { m_lists[list] = std::move(file); }
    void FailPbap() { m_pbapFail = true; }
    Frames Track(const std::string& title, const std::string& artist, const std::string& album, uint32_t ms);
    // The play position moves; the phone tells the car at once, as it answers the car's query.
    Frames Position(uint32_t ms);
    Frames Stream(bool on);
    // Music as A2DP PCM (44.1 kHz stereo) while streaming; samples empty: the pattern.
    Frames Play(std::vector<uint8_t> samples, double speed, uint64_t nowMs);
    // Speech over SCO (8 kHz mono) while the call's audio is in the car.
    void Speak(std::vector<uint8_t> samples, uint64_t nowMs);
    // The audio due by nowMs on the phone's clock.
    Frames Tick(uint64_t nowMs);
    // The car's speech: recorded as "sco-uplink zeros", "sco-uplink pattern" (the test pattern, no frame
    // lost or repeated) or "sco-uplink other" whenever that changes.
    void ReceiveSco(const std::vector<uint8_t>& bytes);
    Frames Spp(const std::vector<uint8_t>& bytes);

    static std::string FormatAddress(const PhoneAddress& address);
    static bool ParseAddress(const std::string& text, PhoneAddress* address);

private:
    Frames Say(const std::string& line) const;
    // The answer to the car's play-status query: status, position and length in milliseconds.
    Frames PlayStatus() const;
    Frames AudioFrames(PhoneFrameKind kind, std::vector<std::vector<uint8_t>> chunks) const;
    // The SCO link goes with the last call.
    Frames AfterCallsChanged(Frames frames);
    Frames CallList() const;
    // The hands-free call-hold operation; id 0: no call named.
    Frames CallAction(int action, uint32_t id);
    Frames Pull(int list, size_t maxEntries);
    // The most of a card one vCard frame carries (its first byte is the list's).
    static constexpr size_t kCardPiece = PhoneFrame::kMaxPayload - 1;
    Frames OnAvrcp(int code);
    Call* Find(uint32_t state);
    uint32_t FreeId() const;

    PhoneAddress m_address;
    std::string m_name;
    std::optional<uint32_t> m_passkey;
    bool m_handsetAccepts = true;
    bool m_bonded = false;
    bool m_sspAnswered = false;
    std::set<std::string> m_connected, m_ignored;
    std::vector<Call> m_calls;
    std::string m_lastDialled;
    std::map<int, std::string> m_lists; // 0 phonebook, 1..3 call history
    bool m_pbapFail = false;
    uint32_t m_playStatus = 0, m_positionMs = 0, m_totalMs = 0;
    std::vector<std::string> m_records;
    std::optional<PhoneAudioSource> m_music, m_speech;
    bool m_audioInCar = false;
    std::string m_uplinkKind;
    uint16_t m_lastUplink = 0;
};

} // namespace velmora::sim
