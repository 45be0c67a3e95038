// The accessory side of the General lingo: identification (IDPS, with identify-lingoes as fallback),
// the certificate pages and signature of the authentication, accessory information, and what the iPod
// tells of itself (maximum payload, Extended Interface version and options). Each step after the first
// runs in a handler on the receive thread.
#pragma once

#include <mutex>
#include <vector>

#include "projection/iap/CIapHandlerRegistry.h"
#include "projection/iap/CIapIdentityCommands.h"
#include "projection/iap/CIapRefCounted.h"
#include "projection/iap/IIapGeneral.h"

class CIapGeneral : public IIapGeneral, public CIapRefCounted {
public:
    // Registers the handlers in the current link's registry. A new connection starts its certificate
    // at page 0, whatever a pulled iPod left behind.
    explicit CIapGeneral(DWORD transportMode);
    ~CIapGeneral() override;

    void StartIDPS() override;
    void AddConnectionListener(IIapConnectionListener* listener) override;
    void SetAccessoryInfo(const std::string& name, const std::array<BYTE, 3>& firmware,
                          const std::array<BYTE, 3>& hardware, const std::string& manufacturer,
                          const std::string& model) override;
    void SendFIDTokenValues();

private:
    void Register(CIapHandlerRegistry& registry);
    void OnStartAck(IapRef<CIapMessage> m);
    void OnMaxPayload(IapRef<CIapMessage> m);
    void OnTokenAck(IapRef<CIapMessage> m);
    void OnIdentifyAck(IapRef<CIapMessage> m);
    void OnCertificateRequest(IapRef<CIapMessage> m);
    void OnSignatureRequest(IapRef<CIapMessage> m);
    void OnAuthenticationStatus(IapRef<CIapMessage> m);
    void OnAccessoryInfo(IapRef<CIapMessage> m);
    void OnLingoOptions(IapRef<CIapMessage> m);
    void OnOptionsAck(IapRef<CIapMessage> m);
    void OnLingoVersion(IapRef<CIapMessage> m);
    IapAccessoryIdentity Identity();

    std::mutex m_lock; // the identity and the listener list, set from the caller's thread
    std::vector<IIapConnectionListener*> m_listeners;
    bool m_identifySent = false;
    IapAccessoryIdentity m_identity;
    bool m_optionsOfIdentification = false;
    DWORD m_transportMode;
};
