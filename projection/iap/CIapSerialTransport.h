// The transport over the serial port: waits for every byte asked, across the port's read time-outs,
// until the port fails (closed).
#pragma once

#include "projection/iap/CIapTransport.h"

class CIapSerialTransport : public CIapTransport {
public:
    using CIapTransport::CIapTransport;
    BOOL Read(std::vector<BYTE>& bytes, size_t n) override;
};
