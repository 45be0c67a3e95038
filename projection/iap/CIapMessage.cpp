/*
 * Fills the packet of a received message from its kind and body.
 */
#include "projection/iap/CIapMessage.h"

CIapMessage::CIapMessage(BYTE lingo, WORD command, const char* name, std::vector<BYTE> body) {
    m_packet.SetLingoId(lingo);
    m_packet.SetCommandId(command);
    m_packet.SetName(name);
    m_packet.SetPayload(std::move(body));
}
