/*
 * Builds the frames that go out and takes the transaction id out of bodies that came in. Encode
 * needs the same on or off setting for ids that StripTransactionId reads and may clear through its
 * reference. Checksum serves both directions, as the frame reader calls it with a seed.
 */
#include "projection/iap/CIapFrameCodec.h"

std::vector<BYTE> CIapFrameCodec::Encode(const CIapPacket& packet, bool transactionIds) {
    const auto& payload = packet.Payload();
    const size_t total = payload.size() + 1 + packet.CommandIdWidth() + (transactionIds ? 2 : 0);
    const WORD length = static_cast<WORD>(total);
    std::vector<BYTE> frame;
    // The six extra bytes are FF, 55, a long length's three bytes and the checksum.
    frame.reserve(total + 6);
    frame.push_back(0xFF);
    frame.push_back(kSync);
    if (length >= kLongLengthFrom) {
        frame.push_back(0x00);
        frame.push_back(static_cast<BYTE>(length >> 8));
        frame.push_back(static_cast<BYTE>(length));
    } else {
        frame.push_back(static_cast<BYTE>(length));
    }
    frame.push_back(packet.GetLingoId());
    if (packet.CommandIdWidth() == 2)
        frame.push_back(static_cast<BYTE>(packet.GetCommandId() >> 8));
    frame.push_back(static_cast<BYTE>(packet.GetCommandId()));
    if (transactionIds) {
        frame.push_back(static_cast<BYTE>(packet.GetTransactionId() >> 8));
        frame.push_back(static_cast<BYTE>(packet.GetTransactionId()));
    }
    frame.insert(frame.end(), payload.begin(), payload.end());
    // The sum skips FF 55 and starts at the length. For a body of 00 38 it adds 02 + 00 + 38 = 3A,
    // so the checksum is C6.
    frame.push_back(Checksum(frame.data() + 2, frame.size() - 2));
    return frame;
}

BYTE CIapFrameCodec::Checksum(const BYTE* bytes, size_t count, BYTE seed) {
    unsigned sum = seed;
    for (size_t i = 0; i < count; ++i)
        sum += bytes[i];
    return static_cast<BYTE>(0x100 - (sum & 0xFF));
}

WORD CIapFrameCodec::StripTransactionId(std::vector<BYTE>& body, bool& transactionIds) {
    // This runs before the flag is tested, so the ACK that turns ids off keeps its own bytes.
    if (body.size() >= 2 && body[0] == kIapLingoGeneral && body[1] == 0x02 &&
        (body.size() == 4 || body.size() == 8))
        transactionIds = false;
    if (!transactionIds || body.empty())
        return 0;
    // The id follows the command id; a body with no room for it after the command id has none.
    const size_t at = body[0] == kIapLingoExtended ? 3 : 2;
    if (body.size() < at + 2)
        return 0;
    const WORD id = static_cast<WORD>(body[at] << 8 | body[at + 1]);
    body.erase(body.begin() + static_cast<long>(at), body.begin() + static_cast<long>(at) + 2);
    return id;
}
