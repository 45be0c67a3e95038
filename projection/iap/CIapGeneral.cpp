/*
 * Carries identification and authentication forward as a chain of handlers, where a reply from the
 * iPod triggers the next command. StartIDPS begins it, and the status of its ACK selects the path
 * with transaction ids or the identify-lingoes fallback. On the first path the option replies for
 * lingoes 0 and 2 lead to the token values, whose ACK leads to EndIDPS. Certificate progress is
 * kept at file scope and reset by the constructor. A link with a registry must be current before
 * construction, or no handler is registered.
 */
#include "projection/iap/CIapGeneral.h"

#include "projection/iap/CIapAuthChip.h"
#include "projection/iap/CIapGeneralCommands.h"
#include "projection/iap/CIapLink.h"
#include "projection/iap/IapBody.h"
#include "projection/iap/IapStackValues.h"

namespace {

// The certificate transfer in progress: bytes still to send and the next page.
WORD g_certificateLeft = 0;
BYTE g_certificatePage = 0;

// The smallest maximum payload that leaves room for certificate bytes in a page.
constexpr WORD kLeastMaxPayload = 7;

void Send(const IapRef<CIapCommand>& command) {
    if (command)
        CIapLink::Send(*command);
}

std::optional<BYTE> AckStatus(const CIapMessage& m) {
    // Byte 2 follows the lingo and the one-byte command id.
    return IapBody::Byte(m.Body(), 2);
}

} // namespace

CIapGeneral::CIapGeneral(DWORD transportMode) : m_transportMode(transportMode) {
    g_certificateLeft = 0;
    g_certificatePage = 0;
    if (IapRef<CIapLink> link = CIapLink::GetCurrent())
        if (IapRef<CIapHandlerRegistry> registry = link->Registry())
            Register(*registry);
}

// The handlers hold a bare pointer to this object, so they must leave the registry with it. Clear
// also removes what other objects registered there.
CIapGeneral::~CIapGeneral() {
    if (IapRef<CIapLink> link = CIapLink::GetCurrent())
        if (IapRef<CIapHandlerRegistry> registry = link->Registry())
            registry->Clear();
}

void CIapGeneral::Register(CIapHandlerRegistry& r) {
    // Wraps a member function as a registry handler; the captured pointer does not keep the object
    // alive.
    auto to = [this](void (CIapGeneral::*op)(IapRef<CIapMessage>)) {
        return [this, op](IapRef<CIapMessage> m) { (this->*op)(std::move(m)); };
    };
    r.RegisterAck(0x38, to(&CIapGeneral::OnStartAck));
    r.Register(0, 0x12, to(&CIapGeneral::OnMaxPayload));
    r.Register(0, 0x3A, to(&CIapGeneral::OnTokenAck));
    r.RegisterAck(0x13, to(&CIapGeneral::OnIdentifyAck));
    r.Register(0, 0x14, to(&CIapGeneral::OnCertificateRequest));
    r.RegisterAck(0x15, to(&CIapGeneral::OnCertificateRequest));
    r.Register(0, 0x17, to(&CIapGeneral::OnSignatureRequest));
    r.Register(0, 0x19, to(&CIapGeneral::OnAuthenticationStatus));
    r.Register(0, 0x27, to(&CIapGeneral::OnAccessoryInfo));
    r.Register(0, 0x4C, to(&CIapGeneral::OnLingoOptions));
    r.RegisterAck(0x4B, to(&CIapGeneral::OnOptionsAck));
    r.Register(0, 0x10, to(&CIapGeneral::OnLingoVersion));
    // These two answers to GetiPodOptions need no action. The empty handlers still occupy their
    // keys, so a later registration for them has no effect until they are removed.
    r.Register(0, 0x25, [](IapRef<CIapMessage>) {});
    r.RegisterAck(0x24, [](IapRef<CIapMessage>) {});
}

void CIapGeneral::StartIDPS() {
    Send(CIapGeneralCommands::StartIDPS());
}

void CIapGeneral::AddConnectionListener(IIapConnectionListener* listener) {
    std::lock_guard<std::mutex> lock(m_lock);
    m_listeners.push_back(listener);
}

void CIapGeneral::SetAccessoryInfo(const std::string& name, const std::array<BYTE, 3>& firmware,
                                   const std::array<BYTE, 3>& hardware, const std::string& manufacturer,
                                   const std::string& model) {
    std::lock_guard<std::mutex> lock(m_lock);
    m_identity = {name, firmware, hardware, manufacturer, model};
}

IapAccessoryIdentity CIapGeneral::Identity() {
    std::lock_guard<std::mutex> lock(m_lock);
    return m_identity;
}

void CIapGeneral::SendFIDTokenValues() {
    // Mode 1 is the value of CIapDevice::kLng.
    Send(CIapIdentityCommands::TokenValues(Identity(), m_transportMode == 1));
}

void CIapGeneral::OnStartAck(IapRef<CIapMessage> m) {
    const auto status = AckStatus(*m);
    if (!status)
        return;
    // The setting changes before the commands below are sent, so they already follow it. A nonzero
    // status turns ids off.
    if (IapRef<CIapLink> link = CIapLink::GetCurrent())
        link->SetTransactionIds(*status == 0);
    Send(CIapGeneralCommands::RequestMaxPayload());
    // Status 0 goes on with the option queries and status 4 starts the fallback; with another
    // status the payload request is the last thing sent from here.
    if (*status == 0) {
        m_optionsOfIdentification = true;
        Send(CIapGeneralCommands::GetOptionsForLingo(0));
    } else if (*status == 4) {
        Send(CIapGeneralCommands::IdentifyLingosClear());
    }
}

void CIapGeneral::OnMaxPayload(IapRef<CIapMessage> m) {
    const auto size = IapBody::Word(m->Body(), 2);
    // A smaller or missing size leaves the stored maximum as it was.
    if (size && *size >= kLeastMaxPayload)
        IapStackValues::SetMaxPayload(*size);
}

void CIapGeneral::OnTokenAck(IapRef<CIapMessage>) {
    Send(CIapGeneralCommands::EndIDPS());
}

void CIapGeneral::OnIdentifyAck(IapRef<CIapMessage>) {
    // In the fallback the first ACK of 0x13 answers IdentifyLingosClear and brings out the real
    // identification; the next one answers that and moves on to the options.
    if (!m_identifySent) {
        Send(CIapIdentityCommands::IdentifyLingos());
        m_identifySent = true;
        return;
    }
    m_optionsOfIdentification = true;
    Send(CIapGeneralCommands::GetOptionsForLingo(0));
}

void CIapGeneral::OnCertificateRequest(IapRef<CIapMessage> m) {
    std::vector<BYTE> certificate;
    WORD length = 0;
    CIapAuthChip::Instance().ReadCertificate(length, certificate);
    // Nothing left means no transfer is under way, so this request starts one at page 0. A
    // remainder larger than the certificate just read cannot belong to it and also starts over.
    if (g_certificateLeft == 0 || g_certificateLeft > certificate.size()) {
        g_certificateLeft = static_cast<WORD>(certificate.size());
        g_certificatePage = 0;
    }
    // One call sends one page. With 900 certificate bytes and a page size of 400, three calls take
    // 400, 400 and 100, and the last resets the page number.
    const size_t page = std::min<size_t>(g_certificateLeft, CIapIdentityCommands::PageSize());
    g_certificateLeft = static_cast<WORD>(g_certificateLeft - page);
    Send(CIapIdentityCommands::CertificatePage(certificate, g_certificatePage,
                                               m->Packet().GetTransactionId()));
    ++g_certificatePage;
    if (g_certificateLeft == 0)
        g_certificatePage = 0;
}

void CIapGeneral::OnSignatureRequest(IapRef<CIapMessage> m) {
    const auto& body = m->Body();
    // The challenge runs from the parameters to the byte before the last.
    std::vector<BYTE> challenge;
    // A body of 23 bytes gives a challenge of 20, from offsets 2 to 21. With 3 bytes or fewer the
    // challenge stays empty and is still passed on to Signature.
    if (body.size() > 3)
        challenge.assign(body.begin() + 2, body.end() - 1);
    Send(CIapIdentityCommands::Signature(challenge, m->Packet().GetTransactionId()));
}

void CIapGeneral::OnAuthenticationStatus(IapRef<CIapMessage> m) {
    const auto status = AckStatus(*m);
    if (!status)
        return;
    std::vector<IIapConnectionListener*> listeners;
    {
        // The list is copied so that listeners run without the lock; one that calls
        // AddConnectionListener or SetAccessoryInfo would otherwise block on the mutex its own
        // thread holds.
        std::lock_guard<std::mutex> lock(m_lock);
        listeners = m_listeners;
    }
    for (IIapConnectionListener* l : listeners)
        l->onNotifyConnectionState(*status == 0 ? 1 : 0);
}

void CIapGeneral::OnAccessoryInfo(IapRef<CIapMessage> m) {
    if (const auto type = IapBody::Byte(m->Body(), 2))
        Send(CIapIdentityCommands::AccessoryInfo(*type, Identity(), m->Packet().GetTransactionId()));
}

void CIapGeneral::OnLingoOptions(IapRef<CIapMessage> m) {
    const auto lingo = IapBody::Byte(m->Body(), 2);
    if (!lingo)
        return;
    // The reply for lingo 0 asks for lingo 2, and the reply for lingo 2 sends the token values.
    // The reply for lingo 4 sends nothing and just stores two bits of the byte at offset 10.
    if (*lingo == 0) {
        Send(CIapGeneralCommands::GetOptionsForLingo(2));
    } else if (*lingo == 2) {
        SendFIDTokenValues();
    } else if (*lingo == 4) {
        if (const auto last = IapBody::Byte(m->Body(), 10))
            IapStackValues::SetExtendedOptions(*last & 0x01, *last & 0x40);
    }
}

void CIapGeneral::OnOptionsAck(IapRef<CIapMessage> m) {
    // An ACK too short for a status compares unequal to 4 as well, so it also ends here.
    if (AckStatus(*m) != 4)
        return;
    // The flag is set when identification asks for the options of lingo 0. A refusal then clears
    // it and falls back to GetiPodOptions, while a refusal with the flag clear asks for the
    // Extended Interface version instead.
    if (m_optionsOfIdentification) {
        m_optionsOfIdentification = false;
        Send(CIapGeneralCommands::GetiPodOptions());
    } else {
        Send(CIapGeneralCommands::RequestLingoVersion(kIapLingoExtended));
    }
}

void CIapGeneral::OnLingoVersion(IapRef<CIapMessage> m) {
    const auto& body = m->Body();
    // Five bytes are required because offsets 3 and 4 are read directly below.
    if (IapBody::Byte(body, 2) != kIapLingoExtended || body.size() < 5)
        return;
    IapStackValues::SetExtendedVersion(body[3], body[4]);
}
