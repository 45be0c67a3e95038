// Walks one payload of an F8 7D frame from the CAN box: messages 2E type n data check (check = NOT of
// the sum of type, n and data) and lone acknowledgements FF; any other byte is skipped. Pure: it tells
// what the bytes are and what to answer, the controller acts on it.
#pragma once

#include <cstddef>
#include <vector>

#include "windows.h"

struct CanBoxItem {
    enum class Kind {
        Message,   // check byte right: answer FF and handle it
        BadCheck,  // check byte wrong: answer F0 and drop it
        Truncated, // a start byte whose message runs past the payload: nothing to answer
        Ack,       // a lone FF: the box took the last message sent to it
    };
    Kind kind = Kind::Message;
    size_t offset = 0; // of the start byte or the FF
    BYTE type = 0;
    BYTE length = 0;            // n, the data length
    const BYTE* data = nullptr; // n bytes inside the walked payload
};

class CCanBoxWalker {
public:
    static constexpr BYTE kStart = 0x2E;
    static constexpr BYTE kAck = 0xFF;

    static std::vector<CanBoxItem> Walk(const BYTE* pData, size_t len);
    static BYTE CheckOf(BYTE type, BYTE length, const BYTE* pData);
};
