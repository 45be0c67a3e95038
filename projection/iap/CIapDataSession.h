// The General lingo's data sessions: each session message of the iPod is acknowledged and reported with
// the iPod's session id (its first two parameter bytes); a message too short for that is dropped.
#pragma once

#include <atomic>

#include "projection/iap/CIapHandlerRegistry.h"
#include "projection/iap/IIapDataSession.h"

class CIapDataSession : public IIapDataSession, public CIapRefCounted {
public:
    // Registers the handlers in the current link's registry.
    CIapDataSession();
    ~CIapDataSession() override;

    void SendData(const BYTE* bytes, size_t length) override;
    void SetListener(IIapDataSessionListener* listener) override;
    void SendAccessoryAck(BYTE command);

private:
    void OnOpen(IapRef<CIapMessage> m);
    void OnClose(IapRef<CIapMessage> m);
    void OnTransfer(IapRef<CIapMessage> m);

    IIapDataSessionListener m_noListener;
    std::atomic<IIapDataSessionListener*> m_listener{&m_noListener};
};
