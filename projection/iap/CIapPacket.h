// The record shared by outgoing commands and received messages: ids, name and payload bytes.
#pragma once

#include <vector>

#include "windows.h"

// Lingoes of the accessory protocol.
enum : BYTE {
    kIapLingoGeneral = 0,
    kIapLingoSimpleRemote = 2,
    kIapLingoDisplayRemote = 3,
    // This id also decides the command width in CommandIdWidth and in the message factory.
    kIapLingoExtended = 4,
    kIapLingoDigitalAudio = 10,
};

class CIapPacket {
public:
    CIapPacket() = default;
    virtual ~CIapPacket() = default;

    BYTE GetLingoId() const { return m_lingo; }
    void SetLingoId(BYTE lingo) { m_lingo = lingo; }
    WORD GetCommandId() const { return m_command; }
    void SetCommandId(WORD command) { m_command = command; }
    WORD GetTransactionId() const { return m_transaction; }
    void SetTransactionId(WORD id) { m_transaction = id; }
    const char* GetName() const { return m_name; }
    // Only the pointer is kept, so the text must outlive the packet; string literals do.
    void SetName(const char* name) { m_name = name; }

    std::vector<BYTE> CopyPayload() const { return m_payload; }
    // The reference follows later changes to the payload and ends with the packet; CopyPayload
    // gives an independent copy.
    const std::vector<BYTE>& Payload() const { return m_payload; }
    // 2 for the Extended Interface lingo's 16-bit command ids, 1 otherwise.
    int CommandIdWidth() const { return m_lingo == kIapLingoExtended ? 2 : 1; }
    void AppendByte(BYTE value) { m_payload.push_back(value); }
    // The bytes must not come from this packet's own payload, since the insert may move that
    // storage.
    void AppendBytes(const BYTE* bytes, size_t count) {
        m_payload.insert(m_payload.end(), bytes, bytes + count);
    }
    void AppendWord(WORD value);
    void AppendDword(DWORD value);
    void ClearPayload() { m_payload.clear(); }
    void SetPayload(std::vector<BYTE> bytes) { m_payload = std::move(bytes); }

private:
    WORD m_transaction = 0;
    std::vector<BYTE> m_payload;
    // These defaults describe the unknown message. Its lingo 0 is also General, so the lingo alone
    // does not tell them apart.
    const char* m_name = "NULL";
    BYTE m_lingo = 0;
    WORD m_command = 0;
};
