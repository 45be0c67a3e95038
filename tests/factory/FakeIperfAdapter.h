// The CarPlay adapter's test hooks as the network-test pages see them, played by the test: it records
// the runs started, answers the tester as told, and parses an address with a '.' as IPv4 and one with a
// ':' as IPv6. Output and result events reach a page as the controller would hand them on.
#pragma once

#include <cstring>
#include <string>
#include <vector>

#include "factory/IIperfTestAdapter.h"

class FakeIperfAdapter : public IIperfTestAdapter {
public:
    int ConnectTester(char* pData, int length) override {
        ++testerCalls;
        if (testerResult != 0)
            return testerResult;
        std::memcpy(pData, testerReport.data(), std::min<size_t>(testerReport.size(), size_t(length)));
        if (testerReport.size() < size_t(length))
            pData[testerReport.size()] = 0;
        return 0;
    }
    int GetServerAddress(char* pszBuffer, int size) override {
        if (serverAddress.empty())
            return -1;
        std::snprintf(pszBuffer, size_t(size), "%s", serverAddress.c_str());
        return 0;
    }
    void StartIperfTCPClient() override { starts.push_back(u"tcp"); }
    void StartIperfUDPClient(const WCHAR* pszBandwidth) override { starts.push_back(pszBandwidth); }
    std::u16string GetIperfOutput() const override { return output; }
    std::u16string GetIperfResult() const override { return result; }
    void ClearIperfOutput() override { output.clear(); }
    const WCHAR* GetTestAddress() const override { return address.empty() ? nullptr : address.c_str(); }
    void AppendTestAddressChar(WCHAR c) override { address += c; }
    void EraseTestAddress(int n) override {
        address.erase(n > 0 && size_t(n) < address.size() ? address.size() - size_t(n) : 0);
    }
    BOOL ParseTestAddress() override {
        ++parses;
        family = 0;
        if (address.find(u':') != std::u16string::npos)
            family = 23;
        else if (address.find(u'.') != std::u16string::npos && address.back() != u'.')
            family = 2;
        return family != 0;
    }
    WORD GetTestAddressFamily() const override { return family; }

    std::string testerReport = "ok";
    int testerResult = 0;
    int testerCalls = 0;
    std::string serverAddress;
    std::vector<std::u16string> starts;
    std::u16string output, result, address;
    WORD family = 0;
    int parses = 0;
};
