// The iPod's database as the browse panel walks it: puts the iPod into its extended interface mode,
// keeps the position in a fixed browse table (which category follows which), turns selections into
// database selections and fetches the names of a level in pages of at most 10. It also asks the iPod to
// launch an application and answers its preference reports. Operations run on the caller's thread, the
// handlers on the receive thread; the position and page state are locked, and the listener is called
// outside the lock, as its sent messages may come back here from the GUI thread.
#pragma once

#include <array>
#include <atomic>
#include <mutex>
#include <optional>
#include <string>

#include "projection/iap/CIapHandlerRegistry.h"
#include "projection/iap/CIapRefCounted.h"
#include "projection/iap/IIapBrowser.h"

class CIapBrowser : public IIapBrowser, public CIapRefCounted {
public:
    static constexpr BYTE kRootEntries = 2;
    static constexpr BYTE kMenuRows = 8;
    static constexpr BYTE kLevels = 5;
    static constexpr BYTE kNoLevel = 0xFF;
    static constexpr DWORD kPageSize = 10;
    // The browse table: the database category at (menu row, level); 0 the category list itself.
    static const std::array<std::array<BYTE, kLevels>, kMenuRows> kBrowseTable;

    // Registers the handlers in the current link's registry.
    CIapBrowser();
    // Clears the whole registry of the current link.
    ~CIapBrowser() override;

    void Start() override;
    void SetListener(IIapBrowserListener* listener) override;
    void Select(DWORD index, DWORD second) override;
    void Back() override;
    void GoRoot() override;
    void GetRecords(DWORD first, DWORD count) override;
    BOOL IsIdle() override;
    BOOL IsAtCategoryList() override;
    BOOL IsLeaf() override;
    BOOL IsTrack() override;
    BOOL IsExtendedMode() override { return m_extendedMode; }
    BYTE GetHierarchy() override;
    BYTE GetMenuRow() override;
    BYTE GetLevel() override;
    BOOL LaunchApplication(const std::string& application, BOOL useOption2) override;
    void RequestNowPlayingApplication() override;

private:
    enum class Then { kNothing, kSelectGenreRow, kBack };

    void Register(CIapHandlerRegistry& registry);
    IIapBrowserListener& Listener() const;
    BYTE EntryLocked() const;
    void ReopenHierarchyLocked(Then then);
    void SelectRecordLocked(DWORD record);
    void RequestPageLocked();

    void OnSupportedEvents(IapRef<CIapMessage> m);
    void OnEventNotificationAck(IapRef<CIapMessage> m);
    void OnUIModeAck(IapRef<CIapMessage> m);
    void OnEnterExtendedAck(IapRef<CIapMessage> m);
    void OnExitExtendedAck(IapRef<CIapMessage> m);
    void OnHierarchyResetAck(IapRef<CIapMessage> m);
    void OnSelectAck(IapRef<CIapMessage> m);
    void OnRecordCount(IapRef<CIapMessage> m);
    void OnRecord(IapRef<CIapMessage> m);
    void OnPreference(IapRef<CIapMessage> m);
    void OnLaunchAck(IapRef<CIapMessage> m);
    void SetExtendedMode(bool on);

    std::atomic<bool> m_extendedMode{false};
    mutable std::mutex m_lock; // everything below but the listener
    BYTE m_hierarchy = 0;
    BYTE m_menuRow = 0;
    BYTE m_level = 0;
    Then m_then = Then::kNothing;
    DWORD m_pageStart = 0;
    DWORD m_recordsWanted = 0;
    DWORD m_pageSize = 0;
    DWORD m_recordsReceived = 0;
    // Which GetRecords the page state belongs to, so that a record reported after a new one came does
    // not move the new one's pages.
    DWORD m_pageGeneration = 0;
    bool m_launchRetry = false;
    std::string m_application;
    std::atomic<IIapBrowserListener*> m_listener{nullptr};
    IIapBrowserListener m_noListener;
};
