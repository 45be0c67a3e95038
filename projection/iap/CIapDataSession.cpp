/*
 * Handles the iPod's open, close and transfer messages for data sessions and sends accessory data
 * the other way. Each handler reads the session id, acknowledges the message and then calls the
 * listener, all within the registry's callback.
 */
#include "projection/iap/CIapDataSession.h"

#include "projection/iap/CIapCommand.h"
#include "projection/iap/CIapLink.h"
#include "projection/iap/IapBody.h"

namespace {

// Parameters after the lingo and command id: the session id (2 bytes), then the protocol or the data.
constexpr size_t kSession = 2;

} // namespace

CIapDataSession::CIapDataSession() {
    IapRef<CIapHandlerRegistry> r = CIapLink::CurrentRegistry();
    if (!r)
        return;
    r->Register(kIapLingoGeneral, 0x3F, [this](IapRef<CIapMessage> m) { OnOpen(std::move(m)); });
    r->Register(kIapLingoGeneral, 0x40, [this](IapRef<CIapMessage> m) { OnClose(std::move(m)); });
    r->Register(kIapLingoGeneral, 0x43, [this](IapRef<CIapMessage> m) { OnTransfer(std::move(m)); });
    r->Register(kIapLingoGeneral, 0x4A, [](IapRef<CIapMessage>) {});
}

CIapDataSession::~CIapDataSession() {
    if (IapRef<CIapHandlerRegistry> r = CIapLink::CurrentRegistry())
        r->Clear();
}

void CIapDataSession::SetListener(IIapDataSessionListener* listener) {
    // Null is ignored and the previous listener stays, so m_listener is never null and the
    // handlers can use it unchecked.
    if (listener)
        m_listener = listener;
}

// The payload is exactly the caller's bytes; no session id is put in front.
void CIapDataSession::SendData(const BYTE* bytes, size_t length) {
    CIapCommand c(kIapLingoGeneral, 0x42, "GeneralAccessoryDataTransfer-0x42");
    c.AppendBytes(bytes, length);
    CIapLink::Send(c);
}

void CIapDataSession::SendAccessoryAck(BYTE command) {
    CIapCommand c(kIapLingoGeneral, 0x41, "GeneralAccessoryAck-0x41");
    c.AppendByte(0x00);
    // Names the iPod's command being acknowledged, such as 0x3F for an open.
    c.AppendByte(command);
    CIapLink::Send(c);
}

void CIapDataSession::OnOpen(IapRef<CIapMessage> m) {
    const auto session = IapBody::Word(m->Body(), kSession);
    const auto protocol = IapBody::Byte(m->Body(), kSession + 2);
    if (!session || !protocol)
        return;
    // Acknowledged before the listener runs, so a slow listener does not hold up the ack.
    SendAccessoryAck(0x3F);
    m_listener.load()->onOpenDataSession(*session, *protocol);
}

void CIapDataSession::OnClose(IapRef<CIapMessage> m) {
    const auto session = IapBody::Word(m->Body(), kSession);
    if (!session)
        return;
    SendAccessoryAck(0x40);
    m_listener.load()->onCloseDataSession(*session);
}

void CIapDataSession::OnTransfer(IapRef<CIapMessage> m) {
    const auto& body = m->Body();
    const auto session = IapBody::Word(body, kSession);
    if (!session)
        return;
    SendAccessoryAck(0x43);
    // The session id was read, so the body has at least 4 bytes and the length cannot wrap: a body
    // of 12 gives 8 data bytes, one of 4 gives none. The pointer leads into the message, so a
    // listener must copy what it keeps.
    m_listener.load()->onDataTransfer(*session, body.data() + kSession + 2, body.size() - kSession - 2);
}
