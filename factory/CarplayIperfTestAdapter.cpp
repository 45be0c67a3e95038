/*
 * Passes each call of the test pages straight on to the shell's CarPlay adapter. No state is kept
 * here: the typed address, the iperf output and the result stay with that one adapter, so pages
 * that use this object in turn see the same data.
 */
#include "CarplayIperfTestAdapter.h"

#include "projection/CarplayAdapter.h"

namespace {

CCarplayAdapter& Adapter() {
    // The pointer is dereferenced unchecked, so GetInstance must yield an adapter before any test
    // hook is called.
    return *CCarplayAdapter::GetInstance();
}

} // namespace

CCarplayIperfTestAdapter& CCarplayIperfTestAdapter::Instance() {
    // Built at the first call and then shared by later callers.
    static CCarplayIperfTestAdapter instance;
    return instance;
}

int CCarplayIperfTestAdapter::ConnectTester(char* pData, int length) {
    return Adapter().ConnectTester(pData, length);
}

int CCarplayIperfTestAdapter::GetServerAddress(char* pszBuffer, int size) {
    return Adapter().GetServerAddress(pszBuffer, size);
}

void CCarplayIperfTestAdapter::StartIperfTCPClient() {
    Adapter().StartIperfTCPClient();
}

void CCarplayIperfTestAdapter::StartIperfUDPClient(const WCHAR* pszBandwidth) {
    Adapter().StartIperfUDPClient(pszBandwidth);
}

std::u16string CCarplayIperfTestAdapter::GetIperfOutput() const {
    return Adapter().GetIperfOutput();
}

std::u16string CCarplayIperfTestAdapter::GetIperfResult() const {
    return Adapter().GetIperfResult();
}

void CCarplayIperfTestAdapter::ClearIperfOutput() {
    Adapter().ClearIperfOutput();
}

const WCHAR* CCarplayIperfTestAdapter::GetTestAddress() const {
    // Hands on the adapter's own pointer, with no copy made here.
    return Adapter().GetTestAddress();
}

void CCarplayIperfTestAdapter::AppendTestAddressChar(WCHAR c) {
    Adapter().AppendTestAddressChar(c);
}

void CCarplayIperfTestAdapter::EraseTestAddress(int n) {
    Adapter().EraseTestAddress(n);
}

BOOL CCarplayIperfTestAdapter::ParseTestAddress() {
    return Adapter().ParseTestAddress();
}

WORD CCarplayIperfTestAdapter::GetTestAddressFamily() const {
    return Adapter().GetTestAddressFamily();
}
