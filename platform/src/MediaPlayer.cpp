/*
 * Exposes one playback pipeline through five COM interfaces and reports what happens to it. Calls
 * on playback, volume and streams take m_lock and go to the pipeline, while window calls go
 * straight to its video output. Events come back on the bus thread through OnEvent, which logs
 * them and posts them to the notify window by way of the engine. Calls that change something pass
 * their result through Logged, and Status builds the line that the monitor asks for.
 */
#include "MediaPlayer.h"

#include <fcntl.h>

#include <algorithm>
#include <cstdio>
#include <string>

#include "MediaEngine.h"
#include "MediaFaults.h"
#include "MediaMonitor.h"
#include "UnitPathWalk.h"
#include "winstring.h"
#include "winuser.h"

namespace velmora {

namespace {

std::string Hex(uintptr_t value) {
    char text[24];
    // The longest text is "0x", 16 digits and the terminator, 19 bytes in all, so it fits the
    // buffer.
    snprintf(text, sizeof text, "0x%lx", static_cast<unsigned long>(value));
    return text;
}

} // namespace

MediaPlayer::MediaPlayer(MediaEngine* engine) : m_engine(engine) {
    m_engine->AddRef();
    // The pipeline has to exist before the player registers, because a status request may arrive
    // at once and Status reads the pipeline. Both callbacks hold a bare pointer to this player, so
    // the destructor must end them.
    m_pipeline = std::make_unique<PlaybinPipeline>([this](DWORD id, DWORD value) { OnEvent(id, value); });
    m_monitorId = MediaMonitor::Instance().AddPlayer([this] { return Status(); });
    Logged("CreatePlayer", Valid() ? S_OK : E_FAIL);
}

MediaPlayer::~MediaPlayer() {
    // Removal comes first: it waits for a status listing in progress, and afterwards no Status
    // call can reach the dying player. The engine is released last because OnEvent uses it until
    // the pipeline is gone.
    MediaMonitor::Instance().RemovePlayer(m_monitorId);
    Logged("Release", S_OK);
    // The bus thread ends here: no event comes after.
    m_pipeline.reset();
    m_engine->Release();
}

HRESULT MediaPlayer::QueryInterface(REFIID riid, void** ppvObject) {
    if (!ppvObject)
        return E_POINTER;
    *ppvObject = nullptr;
    // The class has five interface bases, each with its own pointer value. IUnknown is answered
    // with the IMediaPlayer one, so that identity comparisons hold.
    if (IsEqualIID(riid, IID_IUnknown) || IsEqualIID(riid, IID_IMediaPlayer))
        *ppvObject = static_cast<IMediaPlayer*>(this);
    else if (IsEqualIID(riid, IID_IMediaEventNotify))
        *ppvObject = static_cast<IMediaEventNotify*>(this);
    else if (IsEqualIID(riid, IID_IMediaAudio))
        *ppvObject = static_cast<IMediaAudio*>(this);
    else if (IsEqualIID(riid, IID_IMediaVideo))
        *ppvObject = static_cast<IMediaVideo*>(this);
    else if (IsEqualIID(riid, IID_IMediaStreamSelect))
        *ppvObject = static_cast<IMediaStreamSelect*>(this);
    else
        return E_NOINTERFACE;
    AddRef();
    return S_OK;
}

ULONG MediaPlayer::AddRef() {
    return ++m_refs;
}

ULONG MediaPlayer::Release() {
    ULONG left = --m_refs;
    if (left == 0)
        delete this;
    return left;
}

HRESULT MediaPlayer::Open(const WCHAR* pszPath) {
    if (!pszPath)
        return E_POINTER;
    std::string call = "Open " + Utf16ToUtf8(pszPath);
    // The fault check and the path walk run before m_lock is taken, so a stalled Open doesn't
    // block Status or other calls on this player.
    if (!MediaFaults::Instance().Pass(MediaFaults::Step::Open))
        return Logged(call, E_FAIL);
    UnitPathWalk::Entry entry;
    if (!UnitPathWalk::Walk(pszPath, UnitPathWalk::Last::Follow, &entry))
        return Logged(call, E_INVALIDARG);
    // The entry the walk checked: a link put in its place since is not followed.
    HostFd file = entry.exists ? entry.OpenFile(O_RDONLY) : HostFd();
    if (!file.Valid())
        return Logged(call, E_FAIL);
    std::lock_guard<std::mutex> g(m_lock);
    bool opened = m_pipeline->Open(std::move(file));
    // The name is kept only for a successful open, so after a failure the status line shows "-"
    // and not the earlier file.
    m_file = opened ? Utf16ToUtf8(pszPath) : std::string();
    return Logged(call, opened ? S_OK : E_FAIL);
}

HRESULT MediaPlayer::Close() {
    std::lock_guard<std::mutex> g(m_lock);
    m_pipeline->Close();
    m_file.clear();
    return Logged("Close", S_OK);
}

HRESULT MediaPlayer::Play() {
    // Passed before the lock for the same reason as in Open: a stall here must not hold up the
    // other callers.
    if (!MediaFaults::Instance().Pass(MediaFaults::Step::Play))
        return Logged("Play", E_FAIL);
    std::lock_guard<std::mutex> g(m_lock);
    return Logged("Play", m_pipeline->Play() ? S_OK : E_FAIL);
}

HRESULT MediaPlayer::Pause() {
    std::lock_guard<std::mutex> g(m_lock);
    return Logged("Pause", m_pipeline->Pause() ? S_OK : E_FAIL);
}

HRESULT MediaPlayer::GetDuration(LONG* pMs) {
    if (!pMs)
        return E_POINTER;
    // The getters take the lock like the other pipeline calls but write no log line.
    std::lock_guard<std::mutex> g(m_lock);
    *pMs = m_pipeline->Duration();
    return S_OK;
}

HRESULT MediaPlayer::GetPosition(LONG* pMs) {
    if (!pMs)
        return E_POINTER;
    std::lock_guard<std::mutex> g(m_lock);
    *pMs = m_pipeline->Position();
    return S_OK;
}

HRESULT MediaPlayer::SetPosition(LONG ms) {
    std::lock_guard<std::mutex> g(m_lock);
    return Logged("SetPosition " + std::to_string(ms), m_pipeline->Seek(ms) ? S_OK : E_FAIL);
}

HRESULT MediaPlayer::SetNotifyWindow(HWND hWnd, UINT message, LPARAM lParam) {
    // The target has a lock apart from m_lock, so the bus thread can deliver an event while a
    // caller is inside the pipeline. A null window turns the notices off.
    std::lock_guard<std::mutex> g(m_notifyLock);
    m_hNotify = hWnd;
    m_notifyMessage = message;
    m_notifyParam = lParam;
    return Logged("SetNotifyWindow " + Hex(reinterpret_cast<uintptr_t>(hWnd)) + " " + Hex(message), S_OK);
}

HRESULT MediaPlayer::SetAudioSetting(DWORD setting) {
    // One output here: the setting is kept, the sound goes to the one sink.
    std::lock_guard<std::mutex> g(m_lock);
    m_audioSetting = setting;
    return Logged("SetAudioSetting " + std::to_string(setting), S_OK);
}

double MediaPlayer::PlaybinVolume(DWORD volume) {
    // The two 16-bit halves are the channels, and the larger one decides: 0x40008000 gives
    // max(0x8000, 0x4000) / 0xFFFF, about 0.5, and 0xFFFFFFFF gives 1.0.
    DWORD louder = std::max(volume & 0xFFFF, volume >> 16);
    return static_cast<double>(louder) / 0xFFFF;
}

HRESULT MediaPlayer::SetVolume(DWORD volume) {
    std::lock_guard<std::mutex> g(m_lock);
    // The full value is kept for the status line, since the single number given to the pipeline no
    // longer holds the two channels.
    m_volume = volume;
    m_pipeline->SetVolume(PlaybinVolume(volume));
    return Logged("SetVolume " + Hex(volume), S_OK);
}

// The video output keeps its own lock: the streaming thread draws with it while a caller holds m_lock.
HRESULT MediaPlayer::SetVideoWindow(HWND hWnd) {
    // Null is let through and detaches the video from its window. Another handle must name an
    // existing window.
    if (hWnd && !IsWindow(hWnd))
        return E_INVALIDARG;
    m_pipeline->Video().SetWindow(hWnd);
    return Logged("SetVideoWindow " + Hex(reinterpret_cast<uintptr_t>(hWnd)), S_OK);
}

HRESULT MediaPlayer::GetVideoWindow(HWND* phWnd) {
    if (!phWnd)
        return E_POINTER;
    *phWnd = m_pipeline->Video().Window();
    return S_OK;
}

HRESULT MediaPlayer::Show(DWORD show) {
    m_pipeline->Video().Show(show != 0);
    return Logged("Show " + std::to_string(show), S_OK);
}

HRESULT MediaPlayer::IsShown(DWORD* pShow) {
    if (!pShow)
        return E_POINTER;
    *pShow = m_pipeline->Video().Shown() ? 1 : 0;
    return S_OK;
}

HRESULT MediaPlayer::Repaint() {
    m_pipeline->Video().Repaint();
    return Logged("Repaint", S_OK);
}

HRESULT MediaPlayer::GetStreamCount(DWORD kind, DWORD* pCount) {
    if (!pCount)
        return E_POINTER;
    // The kind is unsigned, so this one comparison covers the whole range from 0 up.
    if (kind > MEDIA_SELECT_SUBTITLE)
        return E_INVALIDARG;
    std::lock_guard<std::mutex> g(m_lock);
    *pCount = static_cast<DWORD>(m_pipeline->StreamCount(kind));
    return S_OK;
}

HRESULT MediaPlayer::GetSelected(DWORD kind, DWORD* pIndex) {
    if (!pIndex)
        return E_POINTER;
    if (kind > MEDIA_SELECT_SUBTITLE)
        return E_INVALIDARG;
    std::lock_guard<std::mutex> g(m_lock);
    *pIndex = static_cast<DWORD>(m_pipeline->Selected(kind));
    return S_OK;
}

HRESULT MediaPlayer::GetStreamLanguage(DWORD kind, DWORD index, WCHAR* pszLanguage, DWORD cchLanguage) {
    if (!pszLanguage || cchLanguage == 0)
        return E_POINTER;
    std::lock_guard<std::mutex> g(m_lock);
    // The kind is tested first, so the pipeline isn't asked for the count of an invalid kind.
    if (kind > MEDIA_SELECT_SUBTITLE || index >= static_cast<DWORD>(m_pipeline->StreamCount(kind)))
        return E_INVALIDARG;
    std::u16string language = Utf8ToUtf16(m_pipeline->Language(kind, static_cast<int>(index)));
    // The terminator needs a place too: "eng" takes a buffer of 4, and with 3 the call fails and
    // leaves the buffer untouched.
    if (language.size() >= cchLanguage)
        return HRESULT_FROM_WIN32(ERROR_INSUFFICIENT_BUFFER);
    std::copy(language.begin(), language.end(), pszLanguage);
    pszLanguage[language.size()] = 0;
    return S_OK;
}

HRESULT MediaPlayer::SelectStream(DWORD kind, DWORD index) {
    std::lock_guard<std::mutex> g(m_lock);
    // A larger index would turn negative in the cast to int below.
    if (kind > MEDIA_SELECT_SUBTITLE || index > 0x7FFFFFFF)
        return E_INVALIDARG;
    return Logged("SelectStream " + std::to_string(kind) + " " + std::to_string(index),
                  m_pipeline->Select(kind, static_cast<int>(index)) ? S_OK : E_INVALIDARG);
}

HRESULT MediaPlayer::Logged(const std::string& call, HRESULT hr) const {
    // The result is cast to 32 bits first, so a negative HRESULT isn't sign-extended: E_FAIL shows
    // as 0x80004005. Some callers hold m_lock or m_notifyLock here, which works because the log
    // takes only its own lock.
    MediaMonitor::Instance().Log("player " + std::to_string(m_monitorId) + " " + call + " -> " +
                                 Hex(static_cast<DWORD>(hr)));
    return hr;
}

std::string MediaPlayer::Status() {
    // The video output is read under its own lock before m_lock is taken, so the two halves of the
    // line may be from slightly different moments. The caller must not hold m_lock, which isn't
    // recursive.
    HWND window = m_pipeline->Video().Window();
    std::string video = "window=" + Hex(reinterpret_cast<uintptr_t>(window)) +
                        " shown=" + (m_pipeline->Video().Shown() ? "1" : "0");
    std::lock_guard<std::mutex> g(m_lock);
    const char* state = !m_pipeline->Opened() ? "closed" : m_pipeline->Playing() ? "playing" : "paused";
    return "file=" + (m_file.empty() ? std::string("-") : m_file) + " state=" + state +
           " position=" + std::to_string(m_pipeline->Position()) +
           " duration=" + std::to_string(m_pipeline->Duration()) + " volume=" + Hex(m_volume) + " " + video;
}

void MediaPlayer::OnEvent(DWORD id, DWORD value) {
    MediaMonitor::Instance().Log("player " + std::to_string(m_monitorId) + " event " + std::to_string(id) +
                                 " " + std::to_string(value));
    // The lock is held across the post, so once SetNotifyWindow has returned, no further event
    // goes to the earlier window.
    std::lock_guard<std::mutex> g(m_notifyLock);
    if (m_hNotify)
        m_engine->PostEvent(m_hNotify, m_notifyMessage, m_notifyParam, id, value);
}

} // namespace velmora
