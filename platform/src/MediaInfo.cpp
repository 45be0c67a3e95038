/*
 * Reads a file's stream descriptions on a background thread and hands out copies of them. Open
 * resolves the path, opens the file and starts the thread. Discover fills its results outside the
 * lock, then publishes them with the final state under m_lock and signals m_done. WaitReady waits
 * for that signal, and GetStream answers once the state is Ready. A caller therefore goes through
 * Open, WaitReady and GetStream in that order.
 */
#include "MediaInfo.h"

#include <fcntl.h>

#include <chrono>

#include "MediaFaults.h"
#include "MediaFields.h"
#include "MediaMonitor.h"
#include "UnitPathWalk.h"
#include "winstring.h"

namespace velmora {

// The reader thread uses this object through a bare pointer and holds no reference, so the join
// has to finish before the members are destroyed.
MediaInfo::~MediaInfo() {
    // The discoverer ends within its own time limit; a stall put in by the simulator ends here.
    m_abort = true;
    // The flag is set before the wake, so a stalled step that is roused finds it already true.
    MediaFaults::Instance().Wake();
    if (m_reader.joinable())
        m_reader.join();
}

HRESULT MediaInfo::QueryInterface(REFIID riid, void** ppvObject) {
    if (!ppvObject)
        return E_POINTER;
    *ppvObject = nullptr;
    // Each interface base has its own pointer value, so the cast decides which one the caller
    // gets. IUnknown is answered with the IMediaInfo pointer, which keeps identity comparisons
    // between interfaces valid.
    if (IsEqualIID(riid, IID_IUnknown) || IsEqualIID(riid, IID_IMediaInfo))
        *ppvObject = static_cast<IMediaInfo*>(this);
    else if (IsEqualIID(riid, IID_IMediaStreamInfo))
        *ppvObject = static_cast<IMediaStreamInfo*>(this);
    else
        return E_NOINTERFACE;
    AddRef();
    return S_OK;
}

ULONG MediaInfo::AddRef() {
    return ++m_refs;
}

ULONG MediaInfo::Release() {
    // The count is kept in a local because m_refs no longer exists after the delete.
    ULONG left = --m_refs;
    if (left == 0)
        delete this;
    return left;
}

HRESULT MediaInfo::Open(const WCHAR* pszPath, DWORD) {
    if (!pszPath)
        return E_POINTER;
    {
        std::lock_guard<std::mutex> g(m_lock);
        if (m_state != State::Idle)
            return E_FAIL; // one file a media info
    }
    // A path that can't be walked or a file that can't be opened returns with the state still
    // Idle, so Open may be called again with another path.
    UnitPathWalk::Entry entry;
    if (!UnitPathWalk::Walk(pszPath, UnitPathWalk::Last::Follow, &entry))
        return E_INVALIDARG;
    HostFd file = entry.exists ? entry.OpenFile(O_RDONLY) : HostFd();
    if (!file.Valid())
        return E_FAIL;
    // The lock is held until m_reader is assigned. Discover needs the same lock to publish, so
    // even a very quick read can't have its final state overwritten by Reading.
    std::lock_guard<std::mutex> g(m_lock);
    m_path = Utf16ToUtf8(pszPath);
    MediaMonitor::Instance().Log("info Open " + m_path);
    m_state = State::Reading;
    // The thread takes over the open descriptor. The lambda is mutable because a captured value
    // must be non-const to be moved out again.
    m_reader = std::thread([this, held = std::move(file)]() mutable { Discover(std::move(held)); });
    return S_OK;
}

void MediaInfo::Discover(HostFd file) {
    MediaDiscovery::Streams streams;
    // The injected fault is passed first, and when it refuses, the discoverer isn't run at all.
    // Both may take long, so they work on a local without m_lock, which leaves WaitReady free to
    // time out meanwhile.
    bool known = MediaFaults::Instance().Pass(MediaFaults::Step::Info, &m_abort) &&
                 MediaDiscovery::Run(file.Get(), kDiscoverMs, &streams);
    std::lock_guard<std::mutex> g(m_lock);
    m_streams = std::move(streams);
    m_state = known ? State::Ready : State::Failed;
    m_done.notify_all();
}

HRESULT MediaInfo::WaitReady(DWORD timeoutMs, DWORD) {
    std::unique_lock<std::mutex> l(m_lock);
    if (m_state == State::Idle)
        return E_FAIL;
    // The wait gives up m_lock while it sleeps, so Discover can publish. With a limit of 500 ms
    // and a read that ends after 200 ms, it returns at about 200 ms. A timeout doesn't stop the
    // read, and a later call can still find it ready.
    bool done = m_done.wait_for(l, std::chrono::milliseconds(timeoutMs),
                                [this] { return m_state != State::Reading; });
    // A stalled read holds its caller too, past the limit, as a hung decoder would.
    while (!done && MediaFaults::Instance().Stalled(MediaFaults::Step::Info))
        done =
            m_done.wait_for(l, std::chrono::milliseconds(100), [this] { return m_state != State::Reading; });
    const char* result = !done ? "timed out" : m_state == State::Ready ? "ready" : "failed";
    MediaMonitor::Instance().Log("info WaitReady " + std::to_string(timeoutMs) + " " + m_path + " -> " +
                                 result);
    if (!done)
        return HRESULT_FROM_WIN32(ERROR_TIMEOUT);
    return m_state == State::Ready ? S_OK : E_FAIL;
}

// The tag fields served, as "media log" shows them: texts as they stand, pictures by their size.
void MediaInfo::LogTag(const MediaDiscovery::Fields& fields) const {
    std::string line = "info tag " + m_path;
    // A text value includes its two-byte terminator, which the length leaves out: "Abc" is held in
    // 8 bytes, and 8 / 2 - 1 gives 3 characters.
    for (const MediaFields::Field& f : fields) {
        line += " " + Utf16ToUtf8(f.name) + "=";
        if (f.type == MEDIA_FIELD_TEXT)
            line += "\"" +
                    Utf16ToUtf8(std::u16string(reinterpret_cast<const char16_t*>(f.value.data()),
                                               f.value.size() / 2 - 1)) +
                    "\"";
        else
            line += std::to_string(f.value.size()) + " bytes";
    }
    MediaMonitor::Instance().Log(line);
}

HRESULT MediaInfo::GetStream(DWORD kind, IMediaFields** ppFields) {
    if (!ppFields)
        return E_POINTER;
    *ppFields = nullptr;
    std::lock_guard<std::mutex> g(m_lock);
    if (m_state != State::Ready)
        return E_FAIL;
    // Audio, video and tag are optional, and a missing one leaves this null and gives E_FAIL. A
    // kind outside the four gives E_INVALIDARG. The caller receives a new object with its own copy
    // of the fields, so it doesn't depend on this info staying alive.
    const MediaDiscovery::Fields* fields = nullptr;
    switch (kind) {
    case MEDIA_STREAM_FILE:
        fields = &m_streams.file;
        break;
    case MEDIA_STREAM_AUDIO:
        fields = m_streams.audio ? &*m_streams.audio : nullptr;
        break;
    case MEDIA_STREAM_VIDEO:
        fields = m_streams.video ? &*m_streams.video : nullptr;
        break;
    case MEDIA_STREAM_TAG:
        fields = m_streams.tag ? &*m_streams.tag : nullptr;
        break;
    default:
        return E_INVALIDARG;
    }
    if (!fields)
        return E_FAIL;
    if (kind == MEDIA_STREAM_TAG)
        LogTag(*fields);
    *ppFields = new MediaFields(*fields);
    return S_OK;
}

} // namespace velmora
