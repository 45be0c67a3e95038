/*
 * Decides which ICarplayLibrary the callers reach, and implements the default one by forwarding to
 * the CarplayAPI functions. A caller goes through Get, which returns the object set by Use or,
 * while that pointer is null, a built-in CCarplayLinkedLibrary. The forwarding methods hold no
 * state and check no arguments; they hand the function's int result back unchanged, so its meaning
 * is for the caller to judge.
 */
#include "CarplayLinkedLibrary.h"

#include <atomic>

namespace {

// Null means that no replacement is set. It is atomic because Get also runs on other threads, such
// as the loop of CPASCDSender.
std::atomic<ICarplayLibrary*> g_pInUse{nullptr};

} // namespace

ICarplayLibrary& ICarplayLibrary::Get() {
    // Built on the first call, even when a replacement is set, and kept until the process ends, so
    // the returned reference stays valid.
    static CCarplayLinkedLibrary linked;
    // Read once, so that the test and the dereference see the same pointer even if Use changes it
    // in between.
    ICarplayLibrary* pLibrary = g_pInUse.load();
    return pLibrary ? *pLibrary : linked;
}

// Stores the pointer without taking ownership: the object must live as long as it is in use.
// References that Get gave out earlier still point to the former object.
void ICarplayLibrary::Use(ICarplayLibrary* pLibrary) {
    g_pInUse = pLibrary;
}

int CCarplayLinkedLibrary::GetVersion(char* pszBuffer, int size) {
    return CarplayAPIGetVersion(pszBuffer, size);
}
int CCarplayLinkedLibrary::Init(const CarPlayInitRecord* pRecord) {
    return CarplayAPIInit(pRecord);
}
int CCarplayLinkedLibrary::WaitServerInit(int timeoutMs, int* pState) {
    // The interface leaves out the function's last two parameters; they are fixed at 0 here.
    return CarplayAPIWaitServerInit(timeoutMs, pState, 0, 0);
}
int CCarplayLinkedLibrary::LimitedUI(BOOL bLimited) {
    return CarplayAPILimitedUI(bLimited);
}
int CCarplayLinkedLibrary::SetNightMode(BOOL bNight) {
    return CarplayAPISetNightMode(bNight);
}
int CCarplayLinkedLibrary::ChangeResourceMode(int resource, int transfer, int n1, int n2, int n3, int n4) {
    return CarplayAPIChangeResourceMode(resource, transfer, n1, n2, n3, n4);
}
int CCarplayLinkedLibrary::ChangeAppState(int nFirst, int nSecond, int nThird, const char* pszReason) {
    return CarplayAPIChangeAppState(nFirst, nSecond, nThird, pszReason);
}
int CCarplayLinkedLibrary::RequestUI(const char* pszUrl) {
    return CarplayAPIRequestUI(pszUrl);
}
int CCarplayLinkedLibrary::ShowWindow(int show) {
    return CarplayAPIShowWindow(show);
}
int CCarplayLinkedLibrary::RequestSiri(int action) {
    return CarplayAPIRequestSiri(action);
}
int CCarplayLinkedLibrary::ButtonKey(BYTE buttons) {
    return CarplayAPIButtonKey(buttons);
}
int CCarplayLinkedLibrary::PhoneKey(DWORD keys) {
    return CarplayAPIPhoneKey(keys);
}
int CCarplayLinkedLibrary::SendPASCD(const CarPlayPASCD* pReport) {
    return CarplayAPISendPASCD(pReport);
}
int CCarplayLinkedLibrary::SwitchDevice(int port) {
    return CarplayAPISwitchDevice(port);
}
int CCarplayLinkedLibrary::SwitchHost(int port) {
    return CarplayAPISwitchHost(port);
}
int CCarplayLinkedLibrary::TestMode(int target) {
    return CarplayAPITestMode(target);
}
int CCarplayLinkedLibrary::SetTestMode(int port, int index) {
    return CarplayAPISetTestMode(port, index);
}
int CCarplayLinkedLibrary::ConnectTester(char* pData, int length) {
    return CarplayAPIConnectTester(pData, length);
}
int CCarplayLinkedLibrary::Restart() {
    return CarplayAPIRestart();
}
int CCarplayLinkedLibrary::StartH264Test(const char* pszAvccPath, const char* pszH264Path) {
    return CarplayAPIStartH264Test(pszAvccPath, pszH264Path);
}
int CCarplayLinkedLibrary::StringToSockAddr(const char* pszText, void* pSockAddr, int size, int* pLength) {
    return CarplayAPIStringToSockAddr(pszText, pSockAddr, size, pLength);
}
int CCarplayLinkedLibrary::GetSessionAddress(char* pszBuffer, int size) {
    return CarplayAPIGetSessionAddress(pszBuffer, size);
}

int CCarplayLinkedLibrary::GetServerAddress(char* pszBuffer, int size) {
    return CarplayAPIGetServerAddress(pszBuffer, size);
}
int CCarplayLinkedLibrary::IperfStart(int argc, const WCHAR* const* argv, HANDLE* phIperf) {
    return CarplayAPIIperfStart(argc, argv, phIperf);
}
