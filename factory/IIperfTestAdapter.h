// What the connection-test and iperf pages use of the CarPlay adapter's test hooks, so that their tests
// put a fake in its place.
#pragma once

#include <string>

#include "windows.h"

class IIperfTestAdapter {
public:
    virtual ~IIperfTestAdapter() = default;

    virtual int ConnectTester(char* pData, int length) = 0;
    // The unit's own address of the session's link, 0 when there is one.
    virtual int GetServerAddress(char* pszBuffer, int size) = 0;
    virtual void StartIperfTCPClient() = 0;
    virtual void StartIperfUDPClient(const WCHAR* pszBandwidth) = 0;
    virtual std::u16string GetIperfOutput() const = 0;
    virtual std::u16string GetIperfResult() const = 0;
    virtual void ClearIperfOutput() = 0;
    // Null when empty.
    virtual const WCHAR* GetTestAddress() const = 0;
    virtual void AppendTestAddressChar(WCHAR c) = 0;
    virtual void EraseTestAddress(int n) = 0;
    virtual BOOL ParseTestAddress() = 0;
    virtual WORD GetTestAddressFamily() const = 0;
};
