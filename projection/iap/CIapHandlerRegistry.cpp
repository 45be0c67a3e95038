/*
 * Keeps a locked map from message keys to handlers. A key joins lingo, command and, for
 * acknowledgements, the command being acknowledged, so ACKs of different commands reach different
 * handlers. The register methods build keys that must equal what KeyOf derives in Dispatch from a
 * received message.
 */
#include "projection/iap/CIapHandlerRegistry.h"

#include <optional>

namespace {

// The key of a received message; none for an acknowledgement whose body ends before its command.
std::optional<IapHandlerKey> KeyOf(const CIapMessage& message) {
    const CIapPacket& p = message.Packet();
    // The third part stays 0 unless a branch below fills it, which matches the keys made by
    // Register.
    IapHandlerKey key{p.GetLingoId(), p.GetCommandId(), 0};
    const auto& body = message.Body();
    if (key.lingo == kIapLingoGeneral && key.command == 0x02) {
        if (body.size() < 4)
            return std::nullopt;
        // The ACK 00 02 00 38 has status 0 at offset 2 and the command at offset 3, so it finds
        // the handler of RegisterAck(0x38).
        key.acknowledged = body[3];
    } else if (key.lingo == kIapLingoExtended && key.command == 0x0001) {
        if (body.size() < 6)
            return std::nullopt;
        key.acknowledged = body[5];
    }
    return key;
}

} // namespace

void CIapHandlerRegistry::Register(BYTE lingo, WORD command, IapHandler handler) {
    Add({lingo, command, 0}, std::move(handler));
}

void CIapHandlerRegistry::Unregister(BYTE lingo, WORD command) {
    Remove({lingo, command, 0});
}

void CIapHandlerRegistry::RegisterAck(WORD acknowledged, IapHandler handler) {
    Add({kIapLingoGeneral, 0x02, acknowledged}, std::move(handler));
}

void CIapHandlerRegistry::UnregisterAck(WORD acknowledged) {
    Remove({kIapLingoGeneral, 0x02, acknowledged});
}

void CIapHandlerRegistry::RegisterExtendedAck(WORD acknowledged, IapHandler handler) {
    // KeyOf reads one byte of the acknowledged command, so the high byte is cut off here;
    // otherwise a command above 0xFF would never match.
    Add({kIapLingoExtended, 0x0001, static_cast<WORD>(acknowledged & 0xFF)}, std::move(handler));
}

void CIapHandlerRegistry::UnregisterExtendedAck(WORD acknowledged) {
    Remove({kIapLingoExtended, 0x0001, static_cast<WORD>(acknowledged & 0xFF)});
}

void CIapHandlerRegistry::RegisterRemoteAck(WORD acknowledged, IapHandler handler) {
    Add({kIapLingoDisplayRemote, 0x00, acknowledged}, std::move(handler));
}

void CIapHandlerRegistry::Clear() {
    // The handlers are destroyed after the lock is released, as destroying one may free captured
    // objects whose destructors call the registry.
    std::map<IapHandlerKey, IapHandler> gone;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        gone.swap(m_handlers);
    }
}

bool CIapHandlerRegistry::IsRegistered(const IapHandlerKey& key) {
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_handlers.count(key) != 0;
}

void CIapHandlerRegistry::Dispatch(IapRef<CIapMessage> message) {
    if (!message)
        return;
    const auto key = KeyOf(*message);
    if (!key)
        return;
    IapHandler handler;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        const auto found = m_handlers.find(*key);
        if (found == m_handlers.end())
            return;
        // The copy stays valid if the entry is removed while the handler runs.
        handler = found->second;
    }
    handler(std::move(message));
}

void CIapHandlerRegistry::Add(const IapHandlerKey& key, IapHandler handler) {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_handlers.emplace(key, std::move(handler));
}

void CIapHandlerRegistry::Remove(const IapHandlerKey& key) {
    // Declared before the lock, so it is destroyed after the unlock, for the same reason as in
    // Clear.
    IapHandler gone;
    std::lock_guard<std::mutex> lock(m_mutex);
    const auto found = m_handlers.find(key);
    if (found == m_handlers.end())
        return;
    gone = std::move(found->second);
    m_handlers.erase(found);
}
