// Routes each received message to the code waiting for it. The GUI thread registers and removes while
// the receive thread dispatches, so the map is locked; handlers run outside the lock, so a handler may
// register or remove in turn.
#pragma once

#include <functional>
#include <map>
#include <mutex>

#include "projection/iap/CIapMessage.h"
#include "projection/iap/CIapRefCounted.h"
#include "projection/iap/IapHandlerKey.h"
#include "projection/iap/IapRef.h"

using IapHandler = std::function<void(IapRef<CIapMessage>)>;

class CIapHandlerRegistry : public CIapRefCounted {
public:
    // A key already present keeps its first handler until it is removed.
    void Register(BYTE lingo, WORD command, IapHandler handler);
    void Unregister(BYTE lingo, WORD command);
    // The General lingo's ACK (0, 0x02) of the acknowledged command.
    void RegisterAck(WORD acknowledged, IapHandler handler);
    void UnregisterAck(WORD acknowledged);
    // The Extended Interface ACK (4, 0x0001); keyed by the low byte of the acknowledged command.
    void RegisterExtendedAck(WORD acknowledged, IapHandler handler);
    void UnregisterExtendedAck(WORD acknowledged);
    void RegisterRemoteAck(WORD acknowledged, IapHandler handler);
    void Clear();
    bool IsRegistered(const IapHandlerKey& key);

    // Calls the handler of the message's key on this thread; a message without one, or an
    // acknowledgement too short to name its command, is released unseen.
    void Dispatch(IapRef<CIapMessage> message);

private:
    void Add(const IapHandlerKey& key, IapHandler handler);
    void Remove(const IapHandlerKey& key);

    std::mutex m_mutex;
    std::map<IapHandlerKey, IapHandler> m_handlers;
};
