// BCCMD messages carried on BCSP channel 2: 16-bit words, least significant byte first: type, length
// in words, sequence number, variable, status, payload.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

constexpr uint16_t kBccmdGetResp = 1;
constexpr uint16_t kBccmdSetReq = 2;
constexpr uint16_t kBccmdVarPs = 0x7003;
constexpr uint16_t kBccmdVarWarmReset = 0x4002;
constexpr uint16_t kBccmdRamStore = 0x0008;
// A key write is built in a 256-byte message: eight words of head, the rest for the value.
constexpr size_t kBccmdMaxValueWords = 120;
constexpr size_t kBccmdMinReplyBytes = 10;

// A SETREQ writing key into the chip's RAM store; empty when the value holds more than
// kBccmdMaxValueWords words.
std::vector<uint8_t> BuildBccmdKeyWrite(uint16_t seq, uint16_t key, const uint16_t* words, size_t count);
std::vector<uint8_t> BuildBccmdWarmReset(uint16_t seq);

// True when reply answers the request of sequence number seq: at least 10 bytes, a GETRESP with that
// number. Its status word goes to status (0 is success).
bool CheckBccmdReply(const uint8_t* reply, size_t size, uint16_t seq, uint16_t* status);
