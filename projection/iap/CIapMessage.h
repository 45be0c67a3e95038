// A received message: its kind's ids and name, the transaction id the link took out, and the body.
#pragma once

#include "projection/iap/CIapPacket.h"
#include "projection/iap/CIapRefCounted.h"

class CIapMessage : public CIapRefCounted {
public:
    CIapMessage() = default;
    CIapMessage(BYTE lingo, WORD command, const char* name, std::vector<BYTE> body);

    CIapPacket& Packet() { return m_packet; }
    const CIapPacket& Packet() const { return m_packet; }
    const std::vector<BYTE>& Body() const { return m_packet.Payload(); }

private:
    CIapPacket m_packet;
};
