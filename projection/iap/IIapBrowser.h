// The database browser as the client drives it; the client's do-nothing fallback is this class as it
// stands (no effect, 0 or the first argument).
#pragma once

#include <string>

#include "projection/iap/IIapBrowserListener.h"
#include "windows.h"

class IIapBrowser {
public:
    virtual ~IIapBrowser() = default;
    virtual void Start() {}
    virtual void SetListener(IIapBrowserListener*) {}
    virtual void Select(DWORD, DWORD) {}
    virtual void Back() {}
    virtual void GoRoot() {}
    virtual void GetRecords(DWORD, DWORD) {}
    virtual BOOL IsIdle() { return 0; }
    virtual BOOL IsAtCategoryList() { return 0; }
    virtual BOOL IsLeaf() { return 0; }
    virtual BOOL IsTrack() { return 0; }
    virtual BOOL IsExtendedMode() { return 0; }
    virtual BYTE GetHierarchy() { return 0; }
    virtual BYTE GetMenuRow() { return 0; }
    virtual BYTE GetLevel() { return 0; }
    virtual BOOL LaunchApplication(const std::string&, BOOL) { return 0; }
    virtual void RequestNowPlayingApplication() {}
};
