/*
 * Builds request messages word by word and checks replies against the same word positions. Both
 * builders start from SetReq(), which writes the five head words and must be told the payload
 * length in advance, as that length goes into the second word.
 */
#include "BccmdMessage.h"

namespace {

void Word(std::vector<uint8_t>* out, uint16_t w) {
    out->push_back(static_cast<uint8_t>(w));
    out->push_back(static_cast<uint8_t>(w >> 8));
}

uint16_t WordAt(const uint8_t* bytes, size_t index) {
    return static_cast<uint16_t>(bytes[2 * index] | (bytes[2 * index + 1] << 8));
}

std::vector<uint8_t> SetReq(uint16_t seq, uint16_t variable, size_t payloadWords) {
    std::vector<uint8_t> out;
    out.reserve(2 * (5 + payloadWords));
    Word(&out, kBccmdSetReq);
    // Counts words including the head: a key write with 2 value words has 3 + 2 payload words, so
    // 10 is written and the message is 20 bytes.
    Word(&out, static_cast<uint16_t>(5 + payloadWords));
    Word(&out, seq);
    Word(&out, variable);
    Word(&out, 0);
    return out;
}

} // namespace

std::vector<uint8_t> BuildBccmdKeyWrite(uint16_t seq, uint16_t key, const uint16_t* words, size_t count) {
    if (count > kBccmdMaxValueWords)
        return {};
    // key, value length and store mask, then the value: the message is eight words longer than it.
    std::vector<uint8_t> out = SetReq(seq, kBccmdVarPs, 3 + count);
    Word(&out, key);
    Word(&out, static_cast<uint16_t>(count));
    Word(&out, kBccmdRamStore);
    for (size_t i = 0; i < count; ++i)
        Word(&out, words[i]);
    return out;
}

std::vector<uint8_t> BuildBccmdWarmReset(uint16_t seq) {
    // The payload is four zero words, making 9 words or 18 bytes.
    std::vector<uint8_t> out = SetReq(seq, kBccmdVarWarmReset, 4);
    for (int i = 0; i < 4; ++i)
        Word(&out, 0);
    return out;
}

bool CheckBccmdReply(const uint8_t* reply, size_t size, uint16_t seq, uint16_t* status) {
    // The size test comes first because WordAt() does no bounds check; word 4 ends at byte 9,
    // within the 10-byte minimum. On failure status is left untouched.
    if (!reply || size < kBccmdMinReplyBytes || WordAt(reply, 0) != kBccmdGetResp || WordAt(reply, 2) != seq)
        return false;
    *status = WordAt(reply, 4);
    return true;
}
