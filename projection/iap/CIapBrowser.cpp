/*
 * Walks the iPod's database by keeping a position of hierarchy, menu row and level, and lets acks
 * and replies carry a started step on. Start leads through the event and UI mode acks into
 * extended mode. Select and Back move the position and reset or select in the database; the ack
 * then leads to a count for the listener. GetRecords fetches names page by page, with OnRecord
 * asking for the next page once one is complete. Callers and the receive thread share the position
 * and page state under m_lock, which is released before the listener is called.
 */
#include "projection/iap/CIapBrowser.h"

#include <algorithm>

#include "projection/iap/CIapBrowserCommands.h"
#include "projection/iap/CIapGeneralCommands.h"
#include "projection/iap/CIapLink.h"
#include "projection/iap/IapBody.h"

namespace {

// The two categories that end a path in the browse table: Select goes no deeper from either, and
// IsLeaf is true for both.
constexpr BYTE kCategoryTrack = 5;
constexpr BYTE kCategoryAudiobook = 7;
// The row whose first level is the genres: the video hierarchy opens there.
constexpr DWORD kGenreRow = 3;

void Send(const IapRef<CIapCommand>& command) {
    CIapLink::Send(*command);
}

IapRef<CIapHandlerRegistry> CurrentRegistry() {
    if (IapRef<CIapLink> link = CIapLink::GetCurrent())
        return link->Registry();
    return {};
}

// A General message has a one-byte command id, so the status follows at body[2]. A body too short
// gives an empty optional, which compares unequal to every status number.
std::optional<BYTE> GeneralStatus(const CIapMessage& m) {
    return IapBody::Byte(m.Body(), 2);
}

// The two-byte command id of the Extended lingo moves the status one byte on, to body[3].
std::optional<BYTE> ExtendedStatus(const CIapMessage& m) {
    return IapBody::Byte(m.Body(), 3);
}

} // namespace

// Column 0 is 0 in every row, so level 0 means the category list whatever the row. Each path ends
// in 5 or 7 and is padded with 0xFF, the value of kNoLevel. Row 3 is the longest: 4, 2, 3, then 5
// at level 4.
const std::array<std::array<BYTE, CIapBrowser::kLevels>, CIapBrowser::kMenuRows> CIapBrowser::kBrowseTable = {
    {
        {0, 1, 5, 0xFF, 0xFF},
        {0, 2, 3, 5, 0xFF},
        {0, 3, 5, 0xFF, 0xFF},
        {0, 4, 2, 3, 5},
        {0, 5, 0xFF, 0xFF, 0xFF},
        {0, 6, 3, 5, 0xFF},
        {0, 7, 0xFF, 0xFF, 0xFF},
        {0, 8, 5, 0xFF, 0xFF},
    }};

CIapBrowser::CIapBrowser() {
    if (IapRef<CIapHandlerRegistry> registry = CurrentRegistry())
        Register(*registry);
}

// The handlers hold a bare pointer to this object, so they must be gone from the registry before
// it is.
CIapBrowser::~CIapBrowser() {
    if (IapRef<CIapHandlerRegistry> registry = CurrentRegistry())
        registry->Clear();
}

void CIapBrowser::Register(CIapHandlerRegistry& r) {
    // Wraps a member function as a handler. It captures this without taking a reference, so
    // registration does not keep the browser alive.
    auto to = [this](void (CIapBrowser::*op)(IapRef<CIapMessage>)) {
        return [this, op](IapRef<CIapMessage> m) { (this->*op)(std::move(m)); };
    };
    r.Register(kIapLingoGeneral, 0x51, to(&CIapBrowser::OnSupportedEvents));
    r.RegisterAck(0x4F, to(&CIapBrowser::OnEventNotificationAck));
    r.RegisterAck(0x37, to(&CIapBrowser::OnUIModeAck));
    r.RegisterAck(0x05, to(&CIapBrowser::OnEnterExtendedAck));
    r.RegisterAck(0x06, to(&CIapBrowser::OnExitExtendedAck));
    r.RegisterExtendedAck(0x3B, to(&CIapBrowser::OnHierarchyResetAck));
    r.Register(kIapLingoExtended, 0x0019, to(&CIapBrowser::OnRecordCount));
    r.Register(kIapLingoExtended, 0x001B, to(&CIapBrowser::OnRecord));
    r.Register(kIapLingoGeneral, 0x2A, to(&CIapBrowser::OnPreference));
    r.RegisterAck(0x2B, [](IapRef<CIapMessage>) {});
    r.RegisterAck(0x64, to(&CIapBrowser::OnLaunchAck));
}

// Reads the atomic pointer once, so the null test and the use see the same value even if
// SetListener runs in between. With no listener set, calls end in m_noListener.
IIapBrowserListener& CIapBrowser::Listener() const {
    IIapBrowserListener* listener = m_listener;
    return listener ? *listener : const_cast<IIapBrowserListener&>(m_noListener);
}

void CIapBrowser::SetListener(IIapBrowserListener* listener) {
    m_listener = listener;
}

// The caller must hold m_lock. A position outside the table answers the same kNoLevel as the
// padding; row 4 at level 2, for example, gives 0xFF.
BYTE CIapBrowser::EntryLocked() const {
    if (m_menuRow >= kMenuRows || m_level >= kLevels)
        return kNoLevel;
    return kBrowseTable[m_menuRow][m_level];
}

void CIapBrowser::Start() {
    Send(CIapGeneralCommands::GetOptionsForLingo(kIapLingoExtended));
    Send(CIapGeneralCommands::GetSupportedEvents());
}

// What index means depends on the position: a hierarchy at the root, a row in the category list, a
// record below that. The second parameter is not used.
void CIapBrowser::Select(DWORD index, DWORD) {
    std::lock_guard<std::mutex> lock(m_lock);
    if (m_hierarchy == 0) {
        if (index >= kRootEntries)
            return;
        // Root entries count from 0 but hierarchies from 1, as 0 stands for the root: index 1
        // opens hierarchy 2, video.
        m_hierarchy = static_cast<BYTE>(index + 1);
        ReopenHierarchyLocked(Then::kSelectGenreRow);
        return;
    }
    const BYTE entry = EntryLocked();
    if (entry == 0) {
        if (index >= kMenuRows)
            return;
        m_menuRow = static_cast<BYTE>(index);
        ++m_level;
        // The level has already moved, so this counts the row's first category: row 3 asks for
        // category 4.
        Send(CIapBrowserCommands::GetNumberCategorizedDBRecords(EntryLocked()));
        return;
    }
    if (entry == kCategoryTrack || entry == kCategoryAudiobook || entry == kNoLevel)
        return;
    // The record belongs to the category being left, so it is selected before the level moves.
    // OnSelectAck waits for m_lock and therefore sees the new level.
    SelectRecordLocked(index);
    ++m_level;
}

void CIapBrowser::ReopenHierarchyLocked(Then then) {
    Send(CIapBrowserCommands::ResetDBSelection());
    Send(CIapBrowserCommands::ResetDBSelectionHierarchy(m_hierarchy));
    // Setting this after the sends is early enough, because the caller holds m_lock and
    // OnHierarchyResetAck needs it to read m_then.
    m_then = then;
}

void CIapBrowser::SelectRecordLocked(DWORD record) {
    // Registered before the send so that a quick ack finds its handler, and removed again in
    // OnSelectAck, so acks of selections made elsewhere do not trigger a count here.
    if (IapRef<CIapHandlerRegistry> registry = CurrentRegistry())
        registry->RegisterExtendedAck(0x17, [this](IapRef<CIapMessage> m) { OnSelectAck(std::move(m)); });
    Send(CIapBrowserCommands::SelectDBRecord(EntryLocked(), record));
}

void CIapBrowser::Back() {
    std::unique_lock<std::mutex> lock(m_lock);
    if (EntryLocked() == 0) {
        // GoRoot takes m_lock itself and the mutex is not recursive.
        lock.unlock();
        GoRoot();
        return;
    }
    --m_level;
    // The category list is no database level that could be selected, so returning to it resets the
    // hierarchy instead. For audio the ack reports the menu rows; for video it calls Back again,
    // which then goes on to the root.
    if (EntryLocked() == 0) {
        ReopenHierarchyLocked(Then::kBack);
        return;
    }
    // Sent with the category of the level returned to: from level 3 of row 1 this is category 3.
    SelectRecordLocked(CIapBrowserCommands::kLevelUp);
}

// Changes the local position and tells the listener, but sends nothing to the iPod. Records still
// arriving are dropped by OnRecord, since the hierarchy is 0.
void CIapBrowser::GoRoot() {
    {
        std::lock_guard<std::mutex> lock(m_lock);
        m_hierarchy = 0;
        m_menuRow = 0;
        m_level = 0;
    }
    Listener().onNotifyItemCount(kRootEntries);
}

void CIapBrowser::GetRecords(DWORD first, DWORD count) {
    std::unique_lock<std::mutex> lock(m_lock);
    const bool root = m_hierarchy == 0;
    if (root || EntryLocked() == 0) {
        lock.unlock();
        // The sum is 64 bits wide so that a large count cannot wrap: first 2 with count 0xFFFFFFFF
        // still gives rows 2 to 7.
        const uint64_t end = std::min<uint64_t>(uint64_t{first} + count, root ? kRootEntries : kMenuRows);
        for (uint64_t i = first; i < end; ++i) {
            const auto item = static_cast<uint32_t>(i);
            if (root)
                Listener().onNotifyRootItem(item, item);
            else
                Listener().onNotifyMenuRow(item, item);
        }
        return;
    }
    ++m_pageGeneration;
    m_recordsReceived = 0;
    m_pageStart = first;
    m_recordsWanted = count;
    // A count of 25 is fetched as pages of 10, 10 and 5. A count of 0 requests nothing, and the
    // page size 0 makes OnRecord drop late records.
    m_pageSize = std::min(count, kPageSize);
    if (m_pageSize != 0)
        RequestPageLocked();
}

void CIapBrowser::RequestPageLocked() {
    Send(CIapBrowserCommands::RetrieveCategorizedDatabaseRecords(EntryLocked(), m_pageStart, m_pageSize));
}

BOOL CIapBrowser::IsIdle() {
    std::lock_guard<std::mutex> lock(m_lock);
    return m_hierarchy == 0;
}

// Also true at the root, where the level is 0 as well; IsIdle tells the two apart.
BOOL CIapBrowser::IsAtCategoryList() {
    std::lock_guard<std::mutex> lock(m_lock);
    return EntryLocked() == 0;
}

BOOL CIapBrowser::IsLeaf() {
    std::lock_guard<std::mutex> lock(m_lock);
    const BYTE entry = EntryLocked();
    return entry == kCategoryTrack || entry == kCategoryAudiobook;
}

BOOL CIapBrowser::IsTrack() {
    std::lock_guard<std::mutex> lock(m_lock);
    return EntryLocked() == kCategoryTrack;
}

BYTE CIapBrowser::GetHierarchy() {
    std::lock_guard<std::mutex> lock(m_lock);
    return m_hierarchy;
}

BYTE CIapBrowser::GetMenuRow() {
    std::lock_guard<std::mutex> lock(m_lock);
    return m_menuRow;
}

BYTE CIapBrowser::GetLevel() {
    std::lock_guard<std::mutex> lock(m_lock);
    return m_level;
}

// Refused while an option 2 launch still waits for its ack, since m_application must keep the name
// for the second try with option 1. A launch with option 1 does not block the next one.
BOOL CIapBrowser::LaunchApplication(const std::string& application, BOOL useOption2) {
    std::lock_guard<std::mutex> lock(m_lock);
    if (m_launchRetry)
        return FALSE;
    m_application = application;
    m_launchRetry = useOption2 != 0;
    Send(CIapGeneralCommands::LaunchApplication(m_launchRetry ? 2 : 1, m_application));
    return TRUE;
}

void CIapBrowser::RequestNowPlayingApplication() {
    Send(CIapGeneralCommands::LaunchApplicationEnd());
}

void CIapBrowser::SetExtendedMode(bool on) {
    m_extendedMode = on;
    Listener().onNotifyExtendedMode(on ? 1 : 0);
}

void CIapBrowser::OnSupportedEvents(IapRef<CIapMessage> m) {
    const auto& body = m->Body();
    // Eight bytes of events from body[2].
    if (body.size() < 10)
        return;
    // body[8] is the seventh of the eight event bytes; the others are not passed on.
    Send(CIapGeneralCommands::SetEventNotification(body[8]));
    Send(CIapGeneralCommands::SetUIMode(1));
}

void CIapBrowser::OnEventNotificationAck(IapRef<CIapMessage> m) {
    if (GeneralStatus(*m) == 4)
        Send(CIapGeneralCommands::EnterExtendedMode());
}

void CIapBrowser::OnUIModeAck(IapRef<CIapMessage> m) {
    const auto status = GeneralStatus(*m);
    if (status == 0)
        SetExtendedMode(true);
    else if (status == 4)
        Send(CIapGeneralCommands::EnterExtendedMode());
}

void CIapBrowser::OnEnterExtendedAck(IapRef<CIapMessage> m) {
    const auto status = GeneralStatus(*m);
    // Status 6 or a body too short leaves the mode as it was. Status 0 turns it on, and any other
    // status turns it off.
    if (!status || *status == 6)
        return;
    SetExtendedMode(*status == 0);
}

void CIapBrowser::OnExitExtendedAck(IapRef<CIapMessage> m) {
    if (GeneralStatus(*m) == 0)
        SetExtendedMode(false);
}

void CIapBrowser::OnHierarchyResetAck(IapRef<CIapMessage> m) {
    const auto status = ExtendedStatus(*m);
    if (!status)
        return;
    BYTE hierarchy = 0;
    Then then = Then::kNothing;
    {
        std::lock_guard<std::mutex> lock(m_lock);
        hierarchy = m_hierarchy;
        // Taking the pending step out lets it run once; a repeated ack finds kNothing. The lock
        // ends with this block because Select, Back and GoRoot lock again.
        if (hierarchy == 2 && *status == 0)
            then = std::exchange(m_then, Then::kNothing);
    }
    if (hierarchy == 1) {
        Listener().onNotifyItemCount(kMenuRows);
    } else if (hierarchy == 2) {
        // Video has no category list to show: opening goes straight on to the genre row, going
        // back leaves for the root, and a failed reset returns to the root too.
        if (*status != 0)
            GoRoot();
        else if (then == Then::kSelectGenreRow)
            Select(kGenreRow, 0);
        else if (then == Then::kBack)
            Back();
    }
}

void CIapBrowser::OnSelectAck(IapRef<CIapMessage> m) {
    if (IapRef<CIapHandlerRegistry> registry = CurrentRegistry())
        registry->UnregisterExtendedAck(0x17);
    if (ExtendedStatus(*m) != 0)
        return;
    std::lock_guard<std::mutex> lock(m_lock);
    const BYTE entry = EntryLocked();
    // Entry 0 means the user has meanwhile gone back to the category list or the root, where no
    // database count is wanted.
    if (entry != 0 && entry != kNoLevel)
        Send(CIapBrowserCommands::GetNumberCategorizedDBRecords(entry));
}

void CIapBrowser::OnRecordCount(IapRef<CIapMessage> m) {
    if (const auto count = IapBody::Dword(m->Body(), 3))
        Listener().onNotifyItemCount(*count);
}

// The index is at body[3] to body[6] and the name starts at body[7]. The lock is released around
// the listener call, so a new GetRecords can come in between; the generation shows whether it did.
void CIapBrowser::OnRecord(IapRef<CIapMessage> m) {
    const auto index = IapBody::Dword(m->Body(), 3);
    if (!index)
        return;
    DWORD generation = 0;
    {
        std::lock_guard<std::mutex> lock(m_lock);
        // Only the next record of the page asked for; any other waits for nothing.
        if (m_hierarchy == 0 || EntryLocked() == 0 || m_pageSize == 0 ||
            *index != m_pageStart + m_recordsReceived)
            return;
        generation = m_pageGeneration;
    }
    const std::string name = IapBody::Text(m->Body(), 7);
    Listener().onNotifyRecord(*index, name.c_str());
    std::lock_guard<std::mutex> lock(m_lock);
    // The generation is compared first, so an outdated record does not raise the count of a newer
    // request.
    if (generation != m_pageGeneration || ++m_recordsReceived != m_pageSize)
        return;
    // With 25 wanted from 0, the tenth record leaves 15 wanted from 10, and the twentieth leaves 5
    // from 20. After the last one the page size is 0 and further records are dropped.
    m_recordsWanted -= m_recordsReceived;
    m_pageStart += m_recordsReceived;
    m_pageSize = std::min(m_recordsWanted, kPageSize);
    if (m_pageSize != 0) {
        m_recordsReceived = 0;
        RequestPageLocked();
    }
}

void CIapBrowser::OnPreference(IapRef<CIapMessage> m) {
    const auto preferenceClass = IapBody::Byte(m->Body(), 2);
    if (!preferenceClass)
        return;
    // The answer depends on the reported class alone; classes not listed get no answer.
    switch (*preferenceClass) {
    case 0:
    case 1:
    case 8:
    case 10:
        Send(CIapGeneralCommands::SetPreference(*preferenceClass, 1));
        break;
    case 12:
        Send(CIapGeneralCommands::SetPreference(*preferenceClass, 0));
        break;
    default:
        break;
    }
}

void CIapBrowser::OnLaunchAck(IapRef<CIapMessage> m) {
    const auto status = GeneralStatus(*m);
    bool retry = false;
    {
        std::lock_guard<std::mutex> lock(m_lock);
        retry = status == 4 && m_launchRetry;
        // Cleared whatever the status, so option 1 is tried once at most: its own ack finds no
        // retry left and is reported to the listener.
        m_launchRetry = false;
        if (retry)
            Send(CIapGeneralCommands::LaunchApplication(1, m_application));
    }
    if (!retry)
        Listener().onApplicationLaunched(status == 0 ? 1 : 0);
}
