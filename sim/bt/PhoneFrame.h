// One frame between the simulated host stack and a simulated phone on the phone socket:
// 0xB5 0x7E, kind, the phone's 6-byte address (byte 0 least significant), the payload length (u32,
// little-endian), the payload, and a Fletcher-16 of everything from the kind on (low byte first).
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace velmora::sim {

enum class PhoneFrameKind : uint8_t {
    Control = 1,   // one UTF-8 line of words: "connect hfp", "call 1 6 0 5551234"
    A2dpAudio = 2, // PCM from the phone's music
    ScoAudio = 3,  // 8 kHz speech, either way
    SppData = 4,   // serial-port bytes, either way
    VCard = 5,     // one vCard of a PBAP pull: list type byte, then the card's bytes
};

using PhoneAddress = std::array<uint8_t, 6>;

struct PhoneFrame {
    static constexpr uint8_t kMarker0 = 0xB5;
    static constexpr uint8_t kMarker1 = 0x7E;
    static constexpr size_t kHeaderSize = 2 + 1 + 6 + 4;
    static constexpr size_t kCheckSize = 2;
    // A whole phonebook travels card by card, so a frame this large is already a fault.
    static constexpr size_t kMaxPayload = 1 << 20;

    PhoneFrameKind kind = PhoneFrameKind::Control;
    PhoneAddress address{};
    std::vector<uint8_t> payload;

    static PhoneFrame Text(PhoneFrameKind kind, const PhoneAddress& address, const std::string& text);
    std::string PayloadText() const { return std::string(payload.begin(), payload.end()); }

    // The frame's bytes; empty when the payload is over kMaxPayload.
    std::vector<uint8_t> Encode() const;
    static uint16_t Fletcher16(const uint8_t* data, size_t size);
    static bool IsKnownKind(uint8_t kind);

    bool operator==(const PhoneFrame&) const = default;
};

} // namespace velmora::sim
