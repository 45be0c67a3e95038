// The transport over the "LNG1:" channel: blocks of up to 4096 bytes queued in front of the link.
#pragma once

#include "projection/iap/CIapTransport.h"

class CIapStreamTransport : public CIapTransport {
public:
    static constexpr DWORD kBlock = 4096;

    using CIapTransport::CIapTransport;
    BOOL Read(std::vector<BYTE>& bytes, size_t n) override;

private:
    std::vector<BYTE> m_queued;
    size_t m_front = 0;
};
