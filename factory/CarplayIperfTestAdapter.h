// The pages' test hooks as the shell's CarPlay adapter has them.
#pragma once

#include "IIperfTestAdapter.h"

// Lets the test pages work against the IIperfTestAdapter interface without knowing the shell's
// adapter. It has no data members, so a new hook needs only an override here and a forwarding
// call.
class CCarplayIperfTestAdapter : public IIperfTestAdapter {
public:
    // Returns the same object on each call; callers must not delete it.
    static CCarplayIperfTestAdapter& Instance();

    int ConnectTester(char* pData, int length) override;
    int GetServerAddress(char* pszBuffer, int size) override;
    void StartIperfTCPClient() override;
    void StartIperfUDPClient(const WCHAR* pszBandwidth) override;
    std::u16string GetIperfOutput() const override;
    std::u16string GetIperfResult() const override;
    void ClearIperfOutput() override;
    const WCHAR* GetTestAddress() const override;
    void AppendTestAddressChar(WCHAR c) override;
    void EraseTestAddress(int n) override;
    BOOL ParseTestAddress() override;
    WORD GetTestAddressFamily() const override;
};
