// Turns a received frame body (transaction id already taken out) into a message of a known kind; any
// other body becomes the unknown message (lingo 0, command 0, "NULL", no payload) that no handler gets.
#pragma once

#include <vector>

#include "projection/iap/CIapMessage.h"
#include "projection/iap/IapRef.h"

class CIapMessageFactory {
public:
    static IapRef<CIapMessage> Create(const std::vector<BYTE>& body);
};
