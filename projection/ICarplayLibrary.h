// The CarPlay library as the adapter and the CarPlay panel call it: the linked library in the shell,
// a recording stand-in in tests.
#pragma once

#include "carplayapi.h"

class ICarplayLibrary {
public:
    virtual ~ICarplayLibrary() = default;

    virtual int GetVersion(char* pszBuffer, int size) = 0;
    virtual int Init(const CarPlayInitRecord* pRecord) = 0;
    virtual int WaitServerInit(int timeoutMs, int* pState) = 0;
    virtual int LimitedUI(BOOL bLimited) = 0;
    virtual int SetNightMode(BOOL bNight) = 0;
    virtual int ChangeResourceMode(int resource, int transfer, int n1, int n2, int n3, int n4) = 0;
    virtual int ChangeAppState(int nFirst, int nSecond, int nThird, const char* pszReason) = 0;
    virtual int RequestUI(const char* pszUrl) = 0;
    virtual int ShowWindow(int show) = 0;
    virtual int RequestSiri(int action) = 0;
    virtual int ButtonKey(BYTE buttons) = 0;
    virtual int PhoneKey(DWORD keys) = 0;
    virtual int SendPASCD(const CarPlayPASCD* pReport) = 0;
    virtual int SwitchDevice(int port) = 0;
    virtual int SwitchHost(int port) = 0;
    virtual int TestMode(int target) = 0;
    virtual int SetTestMode(int port, int index) = 0;
    virtual int ConnectTester(char* pData, int length) = 0;
    virtual int Restart() = 0;
    virtual int StartH264Test(const char* pszAvccPath, const char* pszH264Path) = 0;
    virtual int StringToSockAddr(const char* pszText, void* pSockAddr, int size, int* pLength) = 0;
    virtual int GetSessionAddress(char* pszBuffer, int size) = 0;
    virtual int GetServerAddress(char* pszBuffer, int size) = 0;
    virtual int IperfStart(int argc, const WCHAR* const* argv, HANDLE* phIperf) = 0;

    // The one in use: the linked library unless a test put its own in place (null: the linked one).
    static ICarplayLibrary& Get();
    static void Use(ICarplayLibrary* pLibrary);
};
