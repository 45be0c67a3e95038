// The CarPlay library the shell links: each call goes to the function of the same name.
#pragma once

#include "ICarplayLibrary.h"

// A stateless implementation, so a single shared instance serves its callers. A further library
// call needs a pure virtual in the interface, an override here and a forwarding body; the override
// keyword makes the compiler refuse a signature that differs from the interface.
class CCarplayLinkedLibrary : public ICarplayLibrary {
public:
    int GetVersion(char* pszBuffer, int size) override;
    int Init(const CarPlayInitRecord* pRecord) override;
    // Takes two arguments fewer than the function behind it, which gets 0 for both.
    int WaitServerInit(int timeoutMs, int* pState) override;
    int LimitedUI(BOOL bLimited) override;
    int SetNightMode(BOOL bNight) override;
    int ChangeResourceMode(int resource, int transfer, int n1, int n2, int n3, int n4) override;
    int ChangeAppState(int nFirst, int nSecond, int nThird, const char* pszReason) override;
    int RequestUI(const char* pszUrl) override;
    int ShowWindow(int show) override;
    int RequestSiri(int action) override;
    int ButtonKey(BYTE buttons) override;
    int PhoneKey(DWORD keys) override;
    // The report is not copied here; CPASCDSender holds its lock during the call so that the
    // samples cannot change.
    int SendPASCD(const CarPlayPASCD* pReport) override;
    int SwitchDevice(int port) override;
    int SwitchHost(int port) override;
    int TestMode(int target) override;
    int SetTestMode(int port, int index) override;
    int ConnectTester(char* pData, int length) override;
    int Restart() override;
    int StartH264Test(const char* pszAvccPath, const char* pszH264Path) override;
    int StringToSockAddr(const char* pszText, void* pSockAddr, int size, int* pLength) override;
    int GetSessionAddress(char* pszBuffer, int size) override;
    int GetServerAddress(char* pszBuffer, int size) override;
    int IperfStart(int argc, const WCHAR* const* argv, HANDLE* phIperf) override;
};
